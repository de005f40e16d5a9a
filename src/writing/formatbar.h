#pragma once
// The formatting tool bar pnEditButtons above the editor: cut, copy, paste,
// undo, picture, font and size, bold, italic, underline, text and
// background colour, the page background picture and page settings,
// alignment, indent, bullet and numbered lists, and the table tools; and
// the editor's context menu. The buttons follow the formatting at the
// editor's insertion point.
#include <QColor>
#include <QFrame>
#include <QPointer>

class QComboBox;
class QMenu;
class QToolButton;
class TEditor;
class TSetUpPageForm;
class TTableLinesForm;

// The questions the bar asks, each as a dialog over parent: the file asked
// for (empty: cancelled), a colour (invalid: cancelled), and the size of a
// new table (false: cancelled).
class TFormatBarHost
{
public:
    virtual ~TFormatBarHost() = default;
    virtual QString AskFile(QWidget *parent, const QString &caption, const QString &folder,
                            const QString &filter) = 0;
    virtual QColor AskColour(QWidget *parent, const QColor &current, const QString &caption) = 0;
    virtual bool AskTable(QWidget *parent, int *columns, int *rows) = 0;
};

// The plain dialogs: Qt's file and colour dialogs and TInsertTableForm.
class TFormatBarDialogs : public TFormatBarHost
{
public:
    QString AskFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter) override;
    QColor AskColour(QWidget *parent, const QColor &current, const QString &caption) override;
    bool AskTable(QWidget *parent, int *columns, int *rows) override;
};

class TFormatBar : public QFrame
{
    Q_OBJECT
public:
    TFormatBar(TEditor *editor, TFormatBarHost &host, QWidget *parent = nullptr);

    // The page settings and table windows, made once at start-up; the
    // buttons btSettings and sbTableLines show them.
    void SetToolWindows(TSetUpPageForm *pageSetup, TTableLinesForm *tableLines);

    // Brings the font, size, style, alignment, list and clipboard buttons
    // in line with the editor's insertion point.
    void EditorCharacterAttrChange();
    // 0 left, 1 centred, 2 right.
    void AlignClick(int align);

    void btInsertImageClick();
    void FontSizeChange(const QString &text);
    void btTextColourClick();
    void btCharBackColourClick(); // background colour of the characters
    void btPickBackGroundImage();
    void sbTableClick();
    void btIndentClick();  // one step further
    void btOutdentClick(); // one step back
    void btBulletsClick(); // bullet list on or off
    void sbNumberingClick();  // numbered list on or off
    // Shows a tool window centred under the button that was clicked.
    void ShowToolWindow(QWidget *window, QToolButton *under);

    // The editor's context menu puEditor, as it is when it opens.
    QMenu *puEditorPopup();

    // The folders the picture and background dialogs start in; each follows
    // the folder of the last file chosen.
    QString PictureFolder() const { return m_pictureFolder; }
    QString BackgroundFolder() const { return m_backgroundFolder; }
    void SetPictureFolder(const QString &folder);
    void SetBackgroundFolder(const QString &folder);

    QToolButton *btCut = nullptr, *btCopy = nullptr, *btPaste = nullptr, *btUndo = nullptr,
                *btInsertImage = nullptr, *btBold = nullptr, *btItalic = nullptr,
                *btUnderline = nullptr, *btTextColour = nullptr, *btCharBackColour = nullptr,
                *sbSetUpPage = nullptr, *btSettings = nullptr, *btLeftJustify = nullptr,
                *btCenterJustify = nullptr, *btRightJustify = nullptr, *btIndent = nullptr,
                *btOutdent = nullptr, *btBullets = nullptr, *sbNumbering = nullptr, *sbTable = nullptr,
                *sbTableLines = nullptr;
    QComboBox *cbFonts = nullptr;
    QComboBox *cbFontSize = nullptr;

private:
    void build();
    void connectEditor();
    void updateClipboardButtons();
    void updatePasteButton();
    // Puts the selected paragraphs in a list of style, changes the list
    // they are in to it, or takes them out of a list of the same kind.
    void toggleList(int style);

    QPointer<TEditor> m_editor;
    TFormatBarHost &m_host;
    QPointer<TSetUpPageForm> m_pageSetup;
    QPointer<TTableLinesForm> m_tableLines;
    QString m_pictureFolder;
    QString m_backgroundFolder;
    bool m_guard = false;
};
