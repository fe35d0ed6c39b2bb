/*
 * Replaces the platform's dialogs and file manager with recorded requests. ScopedRecordingPlatform
 * installs the recorder; code under test then calls it through Platform, and the test reads the
 * lists and calls a stored callback to play the user's answer. No callback runs by itself, so a
 * request stays unanswered until the test acts.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/Platform/Platform.h"

namespace quillmere::testing {

// A platform that shows nothing: it keeps each request so a test can read it and answer it.
class RecordingPlatform final : public Platform {
public:
    struct Confirmation {
        QWidget* parent;
        // Kept by value, since the reference passed to confirm() may not outlive the call.
        ConfirmationRequest request;
        std::function<void(std::optional<std::size_t>)> answer;
    };
    struct Save {
        QWidget* parent;
        SaveRequest request;
        std::function<void(const FilePath&)> choose;
    };

    std::vector<Confirmation> confirmations;
    std::vector<Save> saves;
    std::vector<FilePath> revealed;
    std::vector<std::function<void(const FolderChoice&)>> folderRequests;

    // The parent is not recorded here, unlike for saves and confirmations.
    void chooseFolder(QWidget*, std::function<void(const FolderChoice&)> onChosen) override {
        folderRequests.push_back(std::move(onChosen));
    }
    void chooseSaveLocation(QWidget* parent, const SaveRequest& request,
                            std::function<void(const FilePath&)> onChosen) override {
        saves.push_back({parent, request, std::move(onChosen)});
    }
    void confirm(QWidget* parent, const ConfirmationRequest& request,
                 std::function<void(std::optional<std::size_t>)> onAnswer) override {
        confirmations.push_back({parent, request, std::move(onAnswer)});
    }
    void reveal(const FilePath& item) override { revealed.push_back(item); }
};

// Installs a RecordingPlatform for the scope's lifetime and puts the previous one back after.
class ScopedRecordingPlatform {
public:
    ScopedRecordingPlatform() {
        auto owned = std::make_unique<RecordingPlatform>();
        // The raw pointer is taken before ownership moves to Platform, and is for use only while
        // this recorder stays installed.
        platform_ = owned.get();
        previous_ = Platform::install(std::move(owned));
    }
    // Scopes that nest must end in reverse order, so that each puts back the platform it found.
    ~ScopedRecordingPlatform() { Platform::install(std::move(previous_)); }
    ScopedRecordingPlatform(const ScopedRecordingPlatform&) = delete;
    ScopedRecordingPlatform& operator=(const ScopedRecordingPlatform&) = delete;

    RecordingPlatform* operator->() const { return platform_; }
    RecordingPlatform& operator*() const { return *platform_; }

private:
    RecordingPlatform* platform_;
    std::unique_ptr<Platform> previous_;
};

}  // namespace quillmere::testing
