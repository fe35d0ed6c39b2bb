// A scan that throws (running out of memory above all) never takes the process down: the walk
// stops and throws on its caller's thread, and the scan's stream ends with a failure its consumer
// reads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "core/DirectoryWalker.h"
#include "core/ParallelFor.h"
#include "core/ScanLaunch.h"
#include "core/SystemMessage.h"
#include "tests/support/TempDir.h"

using namespace quillmere;
using namespace quillmere::testing;
namespace Walker = quillmere::DirectoryWalker;

namespace {

const std::string outOfMemory = "Mémoire insuffisante : l'analyse a été interrompue.";

// Throws std::bad_alloc on the first item two levels down that a helper thread visits, as an
// allocation that fails there would. The calling thread waits at such items for the throw, so that
// it comes from a helper.
class ThrowingOnAHelper : public Walker::Visitor {
public:
    Walker::Action visit(Walker::Item& item) override {
        if (item.depth() < 2) return Walker::Action::Continue;
        if (std::this_thread::get_id() != caller_) {
            thrown = true;
            throw std::bad_alloc();
        }
        for (int waited = 0; waited < 10000 && !thrown; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Walker::Action::Continue;
    }

    std::atomic<bool> thrown{false};

private:
    const std::thread::id caller_ = std::this_thread::get_id();
};

// Throws on the first item two levels down, on whatever thread visits it.
class ThrowingAnywhere : public Walker::Visitor {
public:
    Walker::Action visit(Walker::Item& item) override {
        if (item.depth() >= 2) throw std::bad_alloc();
        return Walker::Action::Continue;
    }
};

FilePath folderOfEightFolders(const TempDir& temp) {
    for (int i = 0; i < 8; ++i) temp.writeFile("t/sub" + std::to_string(i) + "/file", 100, 'x');
    return temp / "t";
}

Walker::Options threads(unsigned count) {
    Walker::Options options;
    options.threads = count;
    options.readInfo = true;
    return options;
}

}  // namespace

TEST(ScanFailure, AnExceptionOnAnyWorkerIsThrownByTheWalk) {
    TempDir temp;
    const FilePath root = folderOfEightFolders(temp);
    ThrowingAnywhere alone;
    EXPECT_THROW(Walker::walk(root, alone, threads(1)), std::bad_alloc);
    ThrowingOnAHelper onAHelper;
    EXPECT_THROW(Walker::walk(root, onAHelper, threads(4)), std::bad_alloc);
    EXPECT_TRUE(onAHelper.thrown);
}

TEST(ScanFailure, AWalkRunningOutOfMemoryOnAWorkerFailsItsStream) {
    TempDir temp;
    const FilePath root = folderOfEightFolders(temp);
    const Stream<int> stream = launchScan<int>(StreamBuffering::Unbounded, ThreadPriority::UserInitiated,
                                               [root](const StreamProducer<int>& producer, std::stop_token) {
                                                   producer.yield(1);
                                                   ThrowingOnAHelper visitor;
                                                   Walker::walk(root, visitor, threads(4));
                                                   producer.yield(2);
                                               });
    EXPECT_EQ(stream.next(), 1);  // what came before the failure is still delivered
    EXPECT_FALSE(stream.next());
    EXPECT_EQ(stream.failure(), outOfMemory);

    // The one-shot form throws in its caller.
    EXPECT_THROW(runScanAndWait(ThreadPriority::Utility, {},
                                [root](std::stop_token) {
                                    ThrowingOnAHelper visitor;
                                    return Walker::walk(root, visitor, threads(4)).totalBytes;
                                }),
                 std::bad_alloc);
    waitForDetachedThreads();
}

TEST(ScanFailure, TheMessageSaysWhatStoppedTheScan) {
    EXPECT_EQ(SystemMessage::scanFailure(std::make_exception_ptr(std::bad_alloc())), outOfMemory);
    EXPECT_EQ(SystemMessage::scanFailure(
                  std::make_exception_ptr(std::system_error(EMFILE, std::generic_category()))),
              "L'analyse a été interrompue : Trop de fichiers ouverts.");
    EXPECT_EQ(SystemMessage::scanFailure(std::make_exception_ptr(std::runtime_error("?"))),
              "Une erreur inattendue a interrompu l'analyse.");
}
