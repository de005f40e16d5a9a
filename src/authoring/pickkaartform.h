#pragma once
// TPickKaartForm: the one window in which the card library is browsed and a
// language card or tab page is chosen. Pupils open cards with it; the
// authoring dialogs choose a linked card with it. In teacher mode or card
// edit mode it also manages the library: new folders, deleting cards, tab
// pages and folders, and copying a card under a new name through the card
// clipboard file. Beside the list it shows a small picture of the selected
// card.
//
// Use: create it, set StartDir, optionally change lbCaption's text, exec().
// After OK read ChosenPath(), or CurrentDir() and ChosenName(). The last
// opened card (the session's) is selected when listed and set on close.
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class TCardDocument;
class TCardPreview;
class TSession;

class TPickKaartForm : public QDialog
{
    Q_OBJECT
public:
    // document: the card panel's, for the refusals of the shown card and tab
    // page; may be null.
    explicit TPickKaartForm(TSession *session, const TCardDocument *document = nullptr, QWidget *parent = nullptr);
    ~TPickKaartForm() override;

    // Setting an existing folder inside the card library makes it the start
    // (and current) folder; anything else gives the library's root.
    QString StartDir() const { return m_startDir; }
    void SetStartDir(const QString &folder);
    QString CurrentDir() const { return m_currentDir; }
    QString ChosenName() const { return m_chosenName; }
    QString ChosenPath() const { return m_chosenPath; }

    // ---- routines (the buttons and the list call these)
    void FillList();
    void EnableButtons();
    // The selection changed (a click in the list).
    void lbKaartenClick();
    // A double click or OK.
    void Choose();
    void btHomeClick();
    void btBackClick();
    void btNewMapClick();
    void btDeleteClick();
    void btCopyKaartClick();
    void btPasteKaartClick();

    // The full path of the selected entry, or empty.
    QString SelectedPath() const;
    // Selects the entry with this path when it is listed; false otherwise.
    bool SelectPath(const QString &path);
    // The preview shown now (empty until it is made).
    QImage Preview() const;
    TCardPreview *Previews() const { return m_previews; }

    // ---- controls
    QLabel *lbCaption = nullptr;
    QToolButton *btHome = nullptr;
    QToolButton *btBack = nullptr;
    QToolButton *btNewMap = nullptr;
    QToolButton *btDelete = nullptr;
    QToolButton *btCopyKaart = nullptr;
    QToolButton *btPasteKaart = nullptr;
    QListWidget *lbKaarten = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
    QLabel *imPreview = nullptr;
    QLabel *lbPreviewName = nullptr;

    static constexpr int FormWidth = 372;
    static constexpr int FormHeight = 388;
    static constexpr int PreviewPaneWidth = 212;
    static constexpr int RowHeight = 24;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Teacher() const;
    void SelectRow(int row);
    void ShowPreview();
    void PreviewReady(const QString &path, const QImage &image);

    QPointer<TSession> m_session;
    const TCardDocument *m_document;
    TCardPreview *m_previews = nullptr;
    QString m_startDir;
    QString m_currentDir;
    QString m_chosenName;
    QString m_chosenPath;
    bool m_shown = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
