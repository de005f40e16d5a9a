#pragma once
// The login window: the pupils of the current group at the left, and three
// cells at the right: "Kies een groep." (another group), "Aan het werk."
// (log the selected pupil in) and "Stop met Taveno" (end the program).
// Pupils do not type: they pick their group and their name.
#include "core/pupils.h"

#include <QDialog>
#include <memory>

class QListWidget;
class TCellScriptInterpreter;
class TUserSetup;
class TWordBankCell;

// The group picker of "Kies een groep.": the chosen group's number, or -1
// when cancelled. login is the window the picker stands over.
class TLogInFormHost
{
public:
    virtual ~TLogInFormHost() = default;
    virtual int PickGroup(const QList<TPupilMap> &maps, int currentMapNo, QWidget *login) = 0;
};

// The program's group picker: TPickPupilMapForm, a little below and right
// of the login window's corner.
class TPupilMapPicker : public TLogInFormHost
{
public:
    int PickGroup(const QList<TPupilMap> &maps, int currentMapNo, QWidget *login) override;
};

class TLogInForm : public QDialog
{
    Q_OBJECT
public:
    TLogInForm(TUserSetup *setup, TLogInFormHost &host, QWidget *parent = nullptr);
    ~TLogInForm() override;

    // The script each choice cell runs: its line colour on mouse enter and
    // leave, and the press look.
    static QStringList ChoiceCellScript();

    // Makes the group with this number the current one (the first when it
    // does not exist) and lists its pupils.
    void ShowGroup(int pupilMapNo);
    // Selects the pupil with this number (the first when not listed).
    void SelectPupil(int pupilNo);
    int CurrentMapNo() const;
    const QList<TPupilMap> &Maps() const { return m_maps; }
    const QList<TPupilRecord> &Pupils() const { return m_pupils; }
    // The selected pupil; nullptr when the list is empty.
    const TPupilRecord *SelectedPupil() const;

    // The three cells' handlers.
    void ChooseGroupClick();   // "Kies een groep."
    void StartWorkClick();   // "Aan het werk."
    void cellStopClick();        // "Stop met Taveno"

    TWordBankCell *TitleCell = nullptr;
    QListWidget *lbPupils = nullptr;
    TWordBankCell *ceChooseGroup = nullptr;
    TWordBankCell *ceStartWork = nullptr;
    TWordBankCell *cellStop = nullptr;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    TWordBankCell *makeCell(QWidget *holder, const QString &name, const QString &text, bool choice);

    TLogInFormHost &m_host;
    TUserSetup *m_setup;
    // Runs the choice cells' scripts.
    std::unique_ptr<TCellScriptInterpreter> m_script;
    QList<TPupilMap> m_maps;
    int m_mapIndex = -1;
    QList<TPupilRecord> m_pupils;
    bool m_closing = false;
};
