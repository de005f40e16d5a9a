#pragma once
// The parts of the main window that the login, the user set-up and teacher
// mode work on. The main window fills it in once its parts exist.
#include <functional>

class QLabel;
class QToolButton;
class QWidget;
class TCardPanel;
class TEditor;
class TPictureList;
class TRegistrySettings;
class TSession;
class TTexts;

struct TUserHost
{
    TSession *Session = nullptr;
    TCardPanel *CardPanel = nullptr;
    TEditor *Editor = nullptr;
    TPictureList *Pictures = nullptr;
    TTexts *Texts = nullptr;
    TRegistrySettings *Registry = nullptr;
    QLabel *lbPlaatjesVan = nullptr;
    QWidget *MainMenu1 = nullptr;
    QToolButton *btTeacher = nullptr;
    // Posts the login again (window message 2023).
    std::function<void()> StartLogin;
    std::function<void()> WriteRegistrySettings;
};
