#pragma once
// The speech window "Spraak": a small tool window that stays on top of the
// main window, with five speaking buttons and sliders for the volume and the
// speed. It never takes the keyboard focus from the editor.
#include <QPointer>
#include <QWidget>

class QSlider;
class QTextEdit;
class QToolButton;
class TSpeechQueue;

class TSpraakForm : public QWidget
{
    Q_OBJECT
public:
    TSpraakForm(TSpeechQueue *queue, QTextEdit *editor, QWidget *parent = nullptr);

    // Places the window where it covers no text (PlaceAwayFromText), reads
    // the engine's volume and speed into the sliders, shows it and gives
    // the focus to the editor. button and toolBar are where it was asked
    // for; it goes there only when the editor is not known.
    void ShowUnder(QWidget *button, QWidget *toolBar);
    // Beside the page when the desk beside it has room; otherwise in a
    // lower corner of the editor, the one away from the text cursor (the
    // upper right corner when both lower ones hold it). Never over the
    // first lines of the page when there is any other place.
    void PlaceAwayFromText();
    // The top-left corner of a window of size in editorArea (global), with
    // the text between textLeft and textRight and the insertion point at
    // cursor, on screen.
    static QPoint ChoosePlace(const QSize &size, const QRect &editorArea, int textLeft, int textRight,
                              const QRect &cursor, const QRect &screen);

    QToolButton *btSpeakText = nullptr;
    QToolButton *btSpeakWord = nullptr;
    QToolButton *btSpeakSentence = nullptr;
    QToolButton *btSpeakFromHere = nullptr;
    QToolButton *btStopSpeech = nullptr;
    QSlider *tbVolume = nullptr;
    QSlider *tbTempo = nullptr;

    // Picture of a speech window button: "text", "word", "sentence",
    // "fromhere" or "stop".
    static QIcon ButtonIcon(const QString &kind, int size);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void tbVolumeChange(int position);
    void tbTempoChange(int position);
    void focusEditor();

    QPointer<TSpeechQueue> m_queue;
    QPointer<QTextEdit> m_editor;
};
