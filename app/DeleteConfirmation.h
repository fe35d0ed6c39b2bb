#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_set>

#include "app/PendingDeletion.h"
#include "app/Platform/Platform.h"
#include "core/FilePath.h"

class QWidget;

namespace quillmere {

// The question every list view asks before it deletes anything: "Comment supprimer ?", with the
// choice between the Trash, a permanent deletion and cancelling. A view owns one, hands it each
// request, and gets the confirmed paths and mode back through `perform`:
//
//     confirmation_ = new DeleteConfirmation(this, [this](const auto& urls, bool permanently) {
//         model_.deleteSelected(urls, permanently);
//         selection_->clear();
//     });
//     ...
//     confirmation_->request(PendingDeletion::many(selectedEntries()));
//
// The dialog is window-modal over the view and opened without a nested event loop; Return and
// Escape press "Annuler", so nothing is ever deleted for good by accident.
class DeleteConfirmation : public QObject {
    Q_OBJECT
public:
    using Perform = std::function<void(const std::unordered_set<FilePath>& urls, bool permanently)>;

    // The buttons, in dialog order.
    enum class Choice { trash = 0, permanently = 1, cancel = 2 };

    DeleteConfirmation(QWidget* view, Perform perform);

    // Holds the request and shows the dialog. A request made while another waits replaces it:
    // the older dialog's answer is then ignored.
    void request(PendingDeletion pending);

    // The deletion awaiting an answer; none once the dialog has closed, whichever way.
    const std::optional<PendingDeletion>& pending() const { return pending_; }

    // What the dialog shows for a pending deletion.
    static ConfirmationRequest dialog(const PendingDeletion& pending);
    static QString message(const PendingDeletion& pending);

signals:
    void pendingChanged();

private:
    void answer(const QUuid& id, std::optional<std::size_t> button);

    QPointer<QWidget> view_;
    Perform perform_;
    std::optional<PendingDeletion> pending_;
};

}  // namespace quillmere
