#pragma once
// TEdCellForm: the teacher's dialog for every stored property of one cell of
// the shown language card, on six pages (Tekst, Plaatje, Beeld, Muisklik,
// Extra, Meer), with an example cell that shows each change at once.
//
// The dialog reads section "cel N" of the card's settings file when CellNo
// is set and writes it back only on OK, and then only the keys whose value
// the teacher changed: keys written by hand in other forms ("TRUE", "clRed",
// "FFFFFF", "[doorzichtig]") stay as they were, and "Annuleren" leaves the
// card untouched. The example cell is drawn from the controls' values
// directly.
//
// Use (card edit mode, a double click on a cell):
//   TEdCellForm dlg(session, host, &panel->Document(), mainWindow);
//   dlg.SetWordBankFile(&panel->CardFile());
//   dlg.SetCellNo(cell->Tag());
//   if (dlg.exec() == QDialog::Accepted) { re-apply the cell; SaveCardFiles(); }
#include "cards/cardformat.h"
#include "core/helphost.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QToolButton;
class TCardDocument;
class TSession;
class TWordBankCell;
class TXMemIniFile;

// An edit with a browse button at its right (pictures, sounds, films,
// texts, cards, folders). The button runs Browse.
class TFileField : public QWidget
{
    Q_OBJECT
public:
    explicit TFileField(QWidget *parent = nullptr);
    QString Text() const;
    void SetText(const QString &text);
    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
Q_SIGNALS:
    void changed();
    // The browse button was clicked.
    void browseClicked();

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};

// Nine 11x11 squares in three rows of three, numbered 1 (top left) to 9
// (bottom right) row by row; the marked square is yellow, the others green.
// Releasing the mouse over a square marks it.
class TPositionGrid : public QWidget
{
    Q_OBJECT
public:
    // The squares are named "button<firstName>" .. "button<firstName + 8>".
    TPositionGrid(int firstName, QWidget *parent = nullptr);
    // 1..9; 0 when none is marked.
    int Value() const { return m_value; }
    void SetValue(int value);
    // The square with this number (1..9).
    QWidget *Square(int number) const;
Q_SIGNALS:
    void changed(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> m_squares;
    int m_value = 0;
};

// What the cell dialog asks of the program: its text picker (start folder
// in, the chosen text or an empty text out) and the manual.
class TEdCellFormHost : public THelpHost
{
public:
    virtual QString PickText(const QString &startDir) = 0;
};

class TEdCellForm : public QDialog
{
    Q_OBJECT
public:
    TEdCellForm(TSession *session, TEdCellFormHost &host, const TCardDocument *document = nullptr,
                QWidget *parent = nullptr);
    ~TEdCellForm() override;

    // The card's settings file (not owned); also gives the caption, the
    // card's "titel".
    TXMemIniFile *WordBankFile() const { return m_file; }
    void SetWordBankFile(TXMemIniFile *file);
    // Reads section "cel N" into the controls and the example.
    int CellNo() const { return m_cellNo; }
    void SetCellNo(int number);

    // The manual's part on this dialog.
    static inline const QString HelpTopic = QStringLiteral("leerkrachten#kaarten");

    // The values the controls hold: the section as read, with what the
    // teacher changed put in.
    TCellValues Values() const;
    void ReadCellSettings();
    // Writes the changed keys into the section (nothing without a file).
    void WriteCellSettings();
    // Draws the example from the controls and enables the dependent boxes.
    void UpdateExample();

    // Page indexes remembered for the whole run: the page of the last OK
    // and the page when the dialog last closed.
    static int OkPage;
    static int ClosePage;
    enum Page { pgTekst, pgPlaatje, pgBeeld, pgMuisklik, pgExtra, pgMeer };

    // Font and colour choices (the buttons open the dialogs and call these).
    void SetExampleFont(const QFont &font);
    void SetFontColour(const QColor &colour);
    void SetBackColour(const QColor &colour);
    void SetLineColour(const QColor &colour);
    QColor BackColour() const { return m_backColour; }
    QColor LineColour() const { return m_lineColour; }

    // ---- controls
    QTabWidget *PageControl = nullptr;
    TWordBankCell *CellExample = nullptr;
    QPlainTextEdit *edText = nullptr;
    QPlainTextEdit *edAlternativeText = nullptr;
    QLineEdit *edHint = nullptr;
    TFileField *feImage = nullptr;
    QCheckBox *cbStretchImage = nullptr;
    QCheckBox *cbStretchCell = nullptr;
    QToolButton *sbFontCell = nullptr;
    QToolButton *sbFontColour = nullptr;
    QLabel *pnBackColorCel = nullptr;
    QPushButton *btBackColor = nullptr;
    QCheckBox *cbAchtergrondCelDoorzichtig = nullptr;
    QLabel *pnLineColor = nullptr;
    QPushButton *btLineColor = nullptr;
    QComboBox *cbPickLineStyle = nullptr;
    QSpinBox *edLineWidth = nullptr;
    TPositionGrid *pnPositionImage = nullptr;
    TPositionGrid *pnPositionText = nullptr;
    QCheckBox *cbInsertTextAtCursor = nullptr;
    QCheckBox *cbSpeakText = nullptr;
    QCheckBox *cbExtraSpatieWord = nullptr;
    QCheckBox *cbNieuweRegelTekst = nullptr;
    QCheckBox *cbUnderLineText = nullptr;
    QCheckBox *cbBoldText = nullptr;
    QCheckBox *cbItalicText = nullptr;
    QCheckBox *cbInsertImageFormCell = nullptr;
    QCheckBox *cbExtraSpatieImage = nullptr;
    QCheckBox *cbNieuweRegelPlaatje = nullptr;
    TFileField *feSound = nullptr;
    QLineEdit *edHyperlink = nullptr;
    TFileField *feVideo = nullptr;
    TFileField *feOpenSjabloon = nullptr;
    QCheckBox *cbExampleForm = nullptr;
    QCheckBox *cbNewText = nullptr;
    TFileField *feOpenTaalkaart = nullptr;
    TFileField *deOpenImagesDir = nullptr;
    QComboBox *cbLeftClick = nullptr;
    QComboBox *cbRightClick = nullptr;
    QCheckBox *cbSpeakAsWords = nullptr;
    QComboBox *cbRole = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
    QPushButton *btHelp = nullptr;

    static constexpr int ExampleWidth = 343;
    static constexpr int ExampleHeight = 85;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildPages();
    // A page of the dialog, with its layout.
    QVBoxLayout *AddPage(const QString &title);
    void BuildTextPage();
    void BuildPicturePage();
    void BuildLookPage();
    void BuildClickPage();
    void BuildExtraPage();
    void BuildMorePage();
    void Connect();
    void OkClick();
    void BrowsePicture();
    void BrowseSound();
    void BrowseVideo();
    void BrowseTemplate();
    void BrowseCard();
    void BrowsePictureFolder();
    void ChooseFont();
    void ChooseColour(bool back);
    // A path field's value: the stored value as read while the field shows
    // what was read, otherwise the field in stored form.
    QString StoredPath(const TFileField *field, const QString &readStored) const;

    TEdCellFormHost &m_host;
    QPointer<TSession> m_session;
    const TCardDocument *m_document;
    TXMemIniFile *m_file = nullptr;
    int m_cellNo = 0;
    TCellValues m_read;          // the section as read
    TCellValues m_shown;         // what the example shows now
    bool m_exampleValid = false;
    bool m_reading = false;
    QColor m_backColour = Qt::white;
    QColor m_lineColour = Qt::black;
    // Font values chosen in this dialog (unset: as read).
    bool m_fontChosen = false;
    QString m_fontName;
    int m_fontSize = 0;
    int m_fontPitch = 0;
    bool m_fontBold = false, m_fontItalic = false, m_fontUnderline = false, m_fontStrikeOut = false;
    bool m_fontColourChosen = false;
    QColor m_fontColour;
    // The reduced copy of a large stretched picture the example draws.
    QString m_reducedFor;
    QImage m_reduced;
    // The full paths the fields showed after reading.
    QString m_shownPicture, m_shownSound, m_shownVideo, m_shownTemplate, m_shownCard, m_shownFolder;
};
