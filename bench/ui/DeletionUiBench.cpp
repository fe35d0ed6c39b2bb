/*
 * Measures how the window's event loop fares while a tool's whole list goes to the Trash and comes
 * back. Both phases start an action on the model and wait for its status line to change, so the
 * text serves as the signal that the work ended. The second phase runs only if the first left
 * something to undo.
 */
#include "bench/ui/DeletionUiBench.h"

#include <cstdio>
#include <optional>

#include "app/ListTool/ListToolViewModel.h"
#include "app/ListTool/SelectionSet.h"
#include "bench/ui/StallMeter.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

// Runs `act` in the event loop until the model's status line is no longer `before`, and a few
// turns more, so the view's refresh that follows counts too.
StallReport untilMessageChanges(ListToolViewModel& model, const std::function<void()>& act) {
    // Read before the action starts. The action must lead to a different text, since an equal one
    // keeps the loop running.
    const std::optional<QString> before = model.statusMessage();
    int turnsAfter = 0;
    return measureStalls(act, [&] {
        if (model.statusMessage() == before) return false;
        // True on the fourth check that sees the new text.
        return ++turnsAfter > 3;
    });
}

}  // namespace

int trashAllAndUndo(const UiInvocation& invocation, ListToolViewModel& model, SelectionSet& selection) {
    if (!invocation.options.contains(QStringLiteral("--trash-all"))) return 0;
    SelectionSet::Paths all;
    for (const Entry& entry : model.entries()) all.insert(entry.url);
    // Counted here because the set is moved away next.
    const std::size_t ticked = all.size();
    selection.replace(std::move(all));

    std::printf("phase\ttrash\n");
    const StallReport trash = untilMessageChanges(model, [&] {
        // The paths are handed over before the selection is emptied.
        model.deleteSelected(selection.paths(), false);
        selection.clear();
    });
    printReport(trash);
    std::printf("ticked\t%zu\nleft\t%zu\nmessage\t%s\n", ticked, model.entries().size(),
                qPrintable(model.statusMessage().value_or(QString())));
    if (!model.canUndo()) {
        std::fprintf(stderr, "nothing to undo\n");
        return 1;
    }

    std::printf("phase\tundo\n");
    const StallReport undo = untilMessageChanges(model, [&] { model.undoDeletion(); });
    printReport(undo);
    std::printf("listed\t%zu\nmessage\t%s\n", model.entries().size(),
                qPrintable(model.statusMessage().value_or(QString())));
    std::fflush(stdout);
    return 0;
}

}  // namespace quillmere::uibench
