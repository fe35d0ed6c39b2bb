#include "app/ListTool/DeletionBatch.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "core/ParallelFor.h"

namespace quillmere {

namespace {

// Often enough for a count that reads as moving, seldom enough to cost nothing.
constexpr std::chrono::milliseconds pollInterval{40};

std::atomic<std::chrono::milliseconds::rep> patienceMs{50};

std::mutex observerMutex;
std::function<void(std::size_t)>& itemObserver() {
    static auto& observer = *new std::function<void(std::size_t)>;
    return observer;
}

// Every batch of the process, so quitting (or a test) can wait for the last one.
struct Running {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t count = 0;
};

Running& running() {
    static auto& all = *new Running;  // never destroyed: a batch may still end during exit
    return all;
}

}  // namespace

// What the batch's thread and the model share; it outlives whichever of them goes first.
struct DeletionBatch::Shared {
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
    std::atomic<std::size_t> handled{0};
};

void DeletionBatch::setPatience(std::chrono::milliseconds patience) { patienceMs = patience.count(); }

std::chrono::milliseconds DeletionBatch::patience() { return std::chrono::milliseconds(patienceMs.load()); }

void DeletionBatch::setItemObserver(std::function<void(std::size_t)> observer) {
    std::lock_guard lock(observerMutex);
    itemObserver() = std::move(observer);
}

void DeletionBatch::waitForAll() {
    Running& all = running();
    std::unique_lock lock(all.mutex);
    all.idle.wait(lock, [&] { return all.count == 0; });
}

DeletionBatch::DeletionBatch(QObject* parent) : QObject(parent), poll_(new QTimer(this)) {
    poll_->setInterval(pollInterval);
    connect(poll_, &QTimer::timeout, this, &DeletionBatch::poll);
}

// A batch still running keeps its own share of the state and ends by itself.
DeletionBatch::~DeletionBatch() = default;

bool DeletionBatch::start(Kind kind, std::size_t total, Work work, Finish finish,
                          std::chrono::steady_clock::time_point askedAt) {
    if (running_) return false;
    auto shared = std::make_shared<Shared>();
    std::function<void(std::size_t)> observer;
    {
        std::lock_guard lock(observerMutex);
        observer = itemObserver();
    }
    {
        std::lock_guard lock(running().mutex);
        ++running().count;
    }
    auto run = [shared, work = std::move(work), observer = std::move(observer)]() mutable {
        work([&](std::size_t handled) {
            shared->handled.store(handled, std::memory_order_relaxed);
            if (observer) observer(handled);
        });
        work = nullptr;  // what the work holds goes now, on this thread, not with the last handle
        {
            std::lock_guard lock(shared->mutex);
            shared->ended = true;
        }
        shared->endedChanged.notify_all();
        Running& all = running();
        std::lock_guard lock(all.mutex);
        if (--all.count == 0) all.idle.notify_all();
    };
    try {
        startDetachedThread(ThreadPriority::UserInitiated, run);
    } catch (const std::system_error&) {
        run();  // no thread to be had: the batch runs here, as it always did
    }

    bool ended = false;
    {
        std::unique_lock lock(shared->mutex);
        const auto hasEnded = [&] { return shared->ended; };
        const std::chrono::milliseconds moment = patience();
        if (moment == untilDone) {
            shared->endedChanged.wait(lock, hasEnded);
        } else {
            shared->endedChanged.wait_until(lock, askedAt + moment, hasEnded);
        }
        ended = shared->ended;
    }
    if (ended) {
        finish();
        return true;
    }
    running_ = std::move(shared);
    finish_ = std::move(finish);
    progress_ = Progress{kind, running_->handled.load(std::memory_order_relaxed), total};
    poll_->start();
    emit progressChanged();
    return true;
}

void DeletionBatch::poll() {
    if (!running_) return;
    bool ended = false;
    {
        std::lock_guard lock(running_->mutex);
        ended = running_->ended;
    }
    if (!ended) {
        const std::size_t handled = running_->handled.load(std::memory_order_relaxed);
        if (handled != progress_->handled) {
            progress_->handled = handled;
            emit progressChanged();
        }
        return;
    }
    poll_->stop();
    running_.reset();
    progress_.reset();
    const Finish finish = std::exchange(finish_, nullptr);
    QPointer<DeletionBatch> self(this);
    finish();
    if (self) emit progressChanged();
}

}  // namespace quillmere
