#pragma once
// The options window "Opties": the four values of \options.ini, section
// "setup". The file is read when the window is made (its values also become
// the program's options) and written only when the window closes with "OK"
// and every value is sound; "Annuleren" writes nothing.
#include "core/helphost.h"
#include "core/settingsstores.h"
#include "platform/xmeminifile.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// Lowest and highest cell step the window accepts, in pixels.
inline constexpr int kGridStepMin = 1;
inline constexpr int kGridStepMax = 100;

// Reads a typed cell step. False with a Dutch message for anything but a
// whole number from kGridStepMin to kGridStepMax.
bool ParseGridStep(const QString &typed, int *step, QString *errorText);

class TOptionsForm : public QDialog
{
    Q_OBJECT
public:
    // shared: the program's options, set from the file here (may be null).
    TOptionsForm(TOptions *shared, THelpHost &help, QWidget *parent = nullptr);

    QLineEdit *edStartURL = nullptr;
    QLineEdit *fePaintApplication = nullptr;
    QToolButton *btBrowsePaint = nullptr;
    QLineEdit *edGridStep = nullptr;
    QCheckBox *cbAnimateResizeTaalkaart = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btCancel = nullptr;

public Q_SLOTS:
    // Checks and writes; stays open with a message when a value is wrong or
    // the file cannot be written.
    void accept() override;

private:
    void browsePaintApplication();

    THelpHost &m_help;
    TXMemIniFile m_ini;
};

// Opens the window modally ("Instellingen" -> "Opties...").
void Opties1Click(TOptions *shared, THelpHost &help, QWidget *parent);
