#pragma once
// The parts of the main window that the login, the user set-up and teacher
// mode work on, and what they ask of the main window. The main window
// fills the parts in once they exist.

class QLabel;
class QToolButton;
class TCardPanel;
class TEditor;
class TPictureList;
class TSession;
class TTexts;

struct TUserHost
{
    TSession *Session = nullptr;
    TCardPanel *CardPanel = nullptr;
    TEditor *Editor = nullptr;
    TPictureList *Pictures = nullptr;
    TTexts *Texts = nullptr;
    QLabel *lbPlaatjesVan = nullptr;
    QToolButton *btTeacher = nullptr;
};

// What the login and the user set-up ask of the main window.
class TUserSetupHost
{
public:
    virtual ~TUserSetupHost();
    // Posts the login again (window message 2023).
    virtual void StartLogin() = 0;
    // Writes the registry values (the last pupil, group and card) without
    // holding up the window.
    virtual void WriteRegistrySettings() = 0;
};
