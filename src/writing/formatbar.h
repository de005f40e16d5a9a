#pragma once
// The formatting tool bar pnEditButtons above the editor: cut, copy, paste,
// undo, picture, font and size, bold, italic, underline, text and
// background colour, alignment, indent, list, and the page and table tools.
// The buttons follow the formatting at the editor's insertion point.
#include <QFrame>
#include <QPointer>

class QComboBox;
class QToolButton;
class TEditor;

class TFormatBar : public QFrame
{
    Q_OBJECT
public:
    TFormatBar(TEditor *editor, QWidget *parent = nullptr);

    // Brings the font, size, style and alignment buttons in line with the
    // editor's insertion point.
    void EditorCharacterAttrChange();
    // 0 left, 1 centred, 2 right.
    void AlignClick(int align);

    QToolButton *btCut = nullptr, *btCopy = nullptr, *btPaste = nullptr, *btUndo = nullptr,
                *btInsertImage = nullptr, *btBold = nullptr, *btItalic = nullptr,
                *btUnderline = nullptr, *SpeedButton1 = nullptr, *SpeedButton3 = nullptr,
                *sbSetUpPage = nullptr, *btSettings = nullptr, *btLeftJustify = nullptr,
                *btCenterJustify = nullptr, *btRightJustify = nullptr, *SpeedButton6 = nullptr,
                *SpeedButton7 = nullptr, *SpeedButton9 = nullptr, *sbTable = nullptr,
                *sbTableLines = nullptr;
    QComboBox *cbFonts = nullptr;
    QComboBox *cbFontSize = nullptr;

private:
    void build();
    void connectEditor();

    QPointer<TEditor> m_editor;
    bool m_guard = false;
};
