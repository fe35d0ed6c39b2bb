#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/FilePath.h"

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quillmere {

class ProminentButton;

// The first screen of a folder tool, while it has no folder: the tool's symbol in a badge, a title
// and an explanation, the button that opens the folder picker, the first five recent folders (each
// opens at once) and an optional tip. The texts are shown as given.
class ToolWelcome : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t shownRecents = 5;

    // One recent folder: its name over its parent's path.
    class RecentRow : public QAbstractButton {
    public:
        RecentRow(FilePath folder, const QColor& accent, QWidget* parent = nullptr);

        const FilePath& folder() const { return folder_; }
        QString name() const;
        QString parentPath() const;
        // The parent path as drawn at the row's width.
        QString shownParentPath() const;

        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;

    protected:
        void paintEvent(QPaintEvent* event) override;
        bool event(QEvent* event) override;

    private:
        QRect parentPathRect() const;

        FilePath folder_;
        QColor accent_;
    };

    ToolWelcome(const QString& icon, const QString& title, const QString& message,
                const std::optional<QString>& hint, const QString& actionTitle, std::function<void()> action,
                const QColor& accent, std::vector<FilePath> recents,
                std::function<void(const FilePath&)> onOpenRecent, QWidget* parent = nullptr);

    // Shows these recent folders instead (the first five), or no recents section for none.
    void setRecents(std::vector<FilePath> recents);

    ProminentButton* actionButton() const { return button_; }
    // Empty without a recents section.
    const std::vector<RecentRow*>& recentRows() const { return rows_; }
    QWidget* recentsSection() const { return recents_; }
    // Null without a hint.
    QLabel* hintLabel() const { return hint_; }
    QString title() const;
    QString message() const;

    // The empty margin around the screen and the space between its items: 40 and 22 points, drawn
    // closer together down to 16 and 12 when the screen is short of height.
    int outerMargin() const;
    int itemSpacing() const;
    // Shorter still, the recents stand beside the symbol, texts and button (the symbol gone when
    // even that is too tall), before the screen scrolls.
    bool isSideBySide() const { return sideBySide_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateColors();
    void fit(const QSize& area);
    void setSpacing(int outer, int between);
    void setSideBySide(bool sideBySide, int introWidth, bool showsBadge);
    QWidget* recentsSection(const std::vector<FilePath>& recents);

    QString icon_;
    QColor accent_;
    QLabel* badge_;
    QLabel* title_;
    QLabel* message_;
    ProminentButton* button_;
    QWidget* content_;
    std::shared_ptr<std::function<void(const FilePath&)>> openRecent_;
    QWidget* recents_ = nullptr;
    QLabel* recentsTitle_ = nullptr;
    std::vector<RecentRow*> rows_;
    QWidget* hintRow_ = nullptr;
    QLabel* hintSymbol_ = nullptr;
    QLabel* hint_ = nullptr;
    QVBoxLayout* column_;
    QBoxLayout* body_;
    QWidget* intro_;
    QVBoxLayout* introLayout_;
    bool sideBySide_ = false;
    int items_ = 0;
};

}  // namespace quillmere
