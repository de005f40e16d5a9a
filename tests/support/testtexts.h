#pragma once
// The windows of the texts answered by the test: each one the test fills
// answers, one left empty is the main window's own. Made before the main
// window and given to it with a desktop:
//   TTestTexts texts;
//   TMainFormVuk form(mainHost, texts.desktop, &texts);
#include "shell/dialoghosts.h"
#include "shell/mainform.h"

#include <QApplication>

#include <functional>

class TTestTexts : public TTextsHost
{
public:
    QString AskTextName(const QString &caption, const QString &proposed) override
    {
        return AskTextNameFn ? AskTextNameFn(caption, proposed) : program().AskTextName(caption, proposed);
    }
    QString PickText(const QString &startFolder) override
    {
        return PickTextFn ? PickTextFn(startFolder) : program().PickText(startFolder);
    }
    QString OpenFileDialog(const QString &start, const QString &filter) override
    {
        return OpenFileDialogFn ? OpenFileDialogFn(start, filter) : program().OpenFileDialog(start, filter);
    }
    QString SaveFileDialog(const QString &proposed, const QString &filter) override
    {
        return SaveFileDialogFn ? SaveFileDialogFn(proposed, filter) : program().SaveFileDialog(proposed, filter);
    }
    bool PrintDialog(QPrinter *printer) override
    {
        return PrintDialogFn ? PrintDialogFn(printer) : program().PrintDialog(printer);
    }

    std::function<QString(const QString &caption, const QString &proposed)> AskTextNameFn;
    std::function<QString(const QString &startFolder)> PickTextFn;
    std::function<QString(const QString &start, const QString &filter)> OpenFileDialogFn;
    std::function<QString(const QString &proposed, const QString &filter)> SaveFileDialogFn;
    std::function<bool(QPrinter *printer)> PrintDialogFn;
    TSystemOpener desktop;

private:
    // The program's windows of the main window the test made.
    static TTextsHost &program()
    {
        TMainFormVuk *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TMainFormVuk *>(w))
                form = f;
        Q_ASSERT(form);
        return form->Dialogs->TextDialogs();
    }
};
