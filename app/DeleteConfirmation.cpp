/*
 * Holds one pending deletion at a time, asks how to carry it out and passes the choice to
 * perform_. request() stores the deletion and opens the dialog; the reply reaches answer() with
 * the id of the deletion it was asked for. Both emit pendingChanged() once they have changed
 * pending_.
 */
#include "app/DeleteConfirmation.h"

#include <QWidget>

#include "app/Widgets/WaitCursor.h"
#include "core/SizeFormatter.h"

namespace quillmere {

DeleteConfirmation::DeleteConfirmation(QWidget* view, Perform perform)
    : QObject(view), view_(view), perform_(std::move(perform)) {}

QString DeleteConfirmation::message(const PendingDeletion& pending) {
    return pending.label + QStringLiteral(" · ") +
           QString::fromStdString(SizeFormatter::string(pending.size)) +
           QStringLiteral(
               "\n\n« Mettre à la corbeille » est réversible. « Supprimer définitivement » ne l'est pas.");
}

ConfirmationRequest DeleteConfirmation::dialog(const PendingDeletion& pending) {
    // The order of the buttons counts: answer() compares the index of the pressed one with the
    // Choice values.
    return {QStringLiteral("Comment supprimer ?"),
            message(pending),
            {{QStringLiteral("Mettre à la corbeille"), ConfirmationButton::Role::Destructive},
             {QStringLiteral("Supprimer définitivement"), ConfirmationButton::Role::Destructive,
              /*irreversible=*/true},
             {QStringLiteral("Annuler"), ConfirmationButton::Role::Cancel}}};
}

void DeleteConfirmation::request(PendingDeletion pending) {
    // The id and the dialog are taken before the move below empties pending.
    const QUuid id = pending.id;
    const ConfirmationRequest shown = dialog(pending);
    pending_ = std::move(pending);
    emit pendingChanged();
    // The reply may come after this object is gone; the guard then drops it.
    QPointer<DeleteConfirmation> self(this);
    Platform::current().confirm(view_ ? view_->window() : nullptr, shown,
                                [self, id](std::optional<std::size_t> button) {
                                    if (self) self->answer(id, button);
                                });
}

void DeleteConfirmation::answer(const QUuid& id, std::optional<std::size_t> button) {
    if (!pending_ || pending_->id != id) return;  // a newer request took this one's place
    if (button && (*button == std::size_t(Choice::trash) || *button == std::size_t(Choice::permanently))) {
        const bool permanently = *button == std::size_t(Choice::permanently);
        // A set of its own: duplicate paths fall together, and perform_ keeps a valid argument
        // even if pending_ is replaced meanwhile.
        const std::unordered_set<FilePath> urls(pending_->urls.begin(), pending_->urls.end());
        QPointer<DeleteConfirmation> self(this);
        {
            // The removal runs here, on the main thread, until the whole batch is done.
            WaitCursor busy;
            perform_(urls, permanently);
        }
        // perform_ may have led to this object's deletion or to a newer request, which must not be
        // cleared here.
        if (!self || !pending_ || pending_->id != id) return;
    }
    pending_.reset();
    emit pendingChanged();
}

}  // namespace quillmere
