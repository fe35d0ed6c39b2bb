#pragma once

#include <QObject>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "core/FileRemover.h"

class QTimer;

namespace quillmere {

// One removal or restore of a tool's model, run off the main thread so that a long one never
// freezes the window. start() hands the work to a thread of its own and waits a moment for it:
// a batch that has ended by then is finished before start() returns, exactly as a synchronous
// call; a longer one goes on while the model shows how far it got (read a few times a second),
// and is finished on the main thread once it ends. A model holds one and takes no other deletion
// while it runs:
//
//     batch_->start(DeletionBatch::Kind::trash, targets.size(),
//                   [targets](const auto& report) { return FileRemover::remove(targets, false, {scope,
//                   report}); }, [this](FileRemover::RemovalResult result) { apply(std::move(result)); });
//
// Destroying it while a batch runs is safe: the batch goes on to its end on its own thread, and
// its result is dropped without reaching the model.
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
    using Work = std::function<FileRemover::RemovalResult(const Report& report)>;
    using Finish = std::function<void(FileRemover::RemovalResult result)>;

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

    // Runs `work` on a thread of its own; `work` calls `report` after each item. `finish` gets the
    // result on this object's thread, before start() returns when the batch ends within the
    // moment, else once it has ended; never after this object is gone. Refused (false) while a
    // batch runs.
    bool start(Kind kind, std::size_t total, Work work, Finish finish);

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
