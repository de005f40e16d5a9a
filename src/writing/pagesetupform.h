#pragma once
// The page settings window "Instellingen": a small tool window that stays
// on top, with the paper colour, zoom and the removal of the background
// picture and the paper colour.
#include <QColor>
#include <QPointer>
#include <QWidget>

class QToolButton;
class TEditor;

// Asks for the paper colour in a dialog over parent; an invalid colour is a
// cancel.
class TSetUpPageHost
{
public:
    virtual ~TSetUpPageHost() = default;
    virtual QColor AskColour(QWidget *parent, const QColor &current) = 0;
};

// Qt's colour dialog, captioned "Achtergrondkleur".
class TSetUpPageDialogs : public TSetUpPageHost
{
public:
    QColor AskColour(QWidget *parent, const QColor &current) override;
};

class TSetUpPageForm : public QWidget
{
    Q_OBJECT
public:
    TSetUpPageForm(TEditor *editor, TSetUpPageHost &host, QWidget *parent = nullptr);

    QToolButton *btPaperColour = nullptr;
    QToolButton *btZoomIn = nullptr;
    QToolButton *btZoomOut = nullptr;
    QToolButton *btNormaal = nullptr;
    QToolButton *btDeleteBackGround = nullptr;
    QToolButton *btPaperWhite = nullptr; // back to white paper

    void btPaperColourClick();
    void btZoomInClick();
    void btZoomOutClick();
    void btNormaalClick();
    void btDeleteBackGroundClick();
    void btPaperWhiteClick();

    static constexpr int kZoomStep = 25;
    static constexpr int kMaxZoom = 500;

private:
    QPointer<TEditor> m_editor;
    TSetUpPageHost &m_host;
};
