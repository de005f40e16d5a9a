#pragma once
// The page settings window "Instellingen": a small tool window that stays
// on top, with the paper colour, zoom and the removal of the background
// picture and the paper colour.
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;
class TEditor;

class TSetUpPageForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSetUpPageForm(TEditor *editor, QWidget *parent = nullptr);

    QToolButton *SpeedButton1 = nullptr; // paper colour
    QToolButton *btZoomIn = nullptr;
    QToolButton *btZoomOut = nullptr;
    QToolButton *btNormaal = nullptr;
    QToolButton *btDeleteBackGround = nullptr;
    QToolButton *SpeedButton2 = nullptr; // paper white

    // Asks for a colour (the colour dialog); an invalid colour is a cancel.
    std::function<QColor(const QColor &current)> AskColour;

    void SpeedButton1Click();
    void btZoomInClick();
    void btZoomOutClick();
    void btNormaalClick();
    void btDeleteBackGroundClick();
    void SpeedButton2Click();

    static constexpr int kZoomStep = 25;
    static constexpr int kMaxZoom = 500;

private:
    QPointer<TEditor> m_editor;
};
