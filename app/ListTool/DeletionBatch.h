#pragma once

#include <QObject>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace quillmere {

// One removal or restore of a tool's model, run off the main thread so that a long one never
// freezes the window. start() hands the work to a thread of its own and waits a moment for it:
// a batch that has ended by then is finished before start() returns, exactly as a synchronous
// call; a longer one goes on while the model shows how far it got (read a few times a second),
// and is finished on the main thread once it ends. A model holds one and takes no other deletion
// while it runs. The work keeps what it finds in state it shares with `finish`, which reads it
// only once the work has returned:
//
//     auto done = std::make_shared<FileRemover::RemovalResult>();
//     batch_->start(
//         DeletionBatch::Kind::trash, targets.size(),
//         [done, targets](const DeletionBatch::Report& report) {
//             *done = FileRemover::remove(targets, false, {std::nullopt, report});
//         },
//         [this, done] { apply(std::move(*done)); });
//
// Destroying it while a batch runs is safe: the batch goes on to its end on its own thread, and
// `finish` is dropped without being called.
class DeletionBatch : public QObject {
    Q_OBJECT
public:
    enum class Kind { trash, permanent, restore };

    // A batch that went on past its moment: what it does and how many of its items are done.
    struct Progress {
        Kind kind = Kind::trash;
        std::size_t handled = 0;
        std::size_t total = 0;

        friend bool operator==(const Progress&, const Progress&) = default;
    };

    using Report = std::function<void(std::size_t handled)>;
    using Work = std::function<void(const Report& report)>;  // on the batch's thread
    using Finish = std::function<void()>;                    // on the main thread, after the work

    // How long start() waits for a batch before it lets it run on: 50 ms unless set. With
    // untilDone every batch is synchronous (the tests of the synchronous behaviour); with zero
    // every batch runs on.
    static constexpr std::chrono::milliseconds untilDone = std::chrono::milliseconds::max();
    static void setPatience(std::chrono::milliseconds patience);
    static std::chrono::milliseconds patience();

    // For tests: called on the batch's thread after each item, so a test can hold a batch half
    // done. Batches already running keep the observer they started with.
    static void setItemObserver(std::function<void(std::size_t handled)> observer);

    // Blocks until every batch started in this process has ended (at quit, in tests).
    static void waitForAll();

    explicit DeletionBatch(QObject* parent = nullptr);
    ~DeletionBatch() override;

    bool isRunning() const { return progress_.has_value(); }
    // Present while a batch runs past its moment.
    const std::optional<Progress>& progress() const { return progress_; }

    // Runs `work` on a thread of its own; `work` calls `report` after each item. `finish` runs on
    // this object's thread once the work has returned: before start() returns when the batch ends
    // within the moment (counted from `askedAt`, so the caller's own preparation is part of it),
    // else later; never after this object is gone. Refused (false) while a batch runs.
    bool start(Kind kind, std::size_t total, Work work, Finish finish,
               std::chrono::steady_clock::time_point askedAt = std::chrono::steady_clock::now());

signals:
    // A batch went on past its moment, got further, or ended.
    void progressChanged();

private:
    struct Shared;
    void poll();

    std::shared_ptr<Shared> running_;
    Finish finish_;
    std::optional<Progress> progress_;
    QTimer* poll_;
};

}  // namespace quillmere
