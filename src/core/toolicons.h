#pragma once
// Pictures of the tool buttons, drawn with QPainter so the program carries
// no picture files of its own for them.
#include <QIcon>
#include <QString>

// name: "stop", "new", "open", "save", "saveas", "pdf", "print", "internet",
// "closeuser", "paint", "speak", "help", "voiceon", "voiceoff", "imageson",
// "imagesoff", "checktext", "teacher", "cut", "copy", "paste", "undo",
// "insertimage", "bold", "italic", "underline", "textcolor", "backcolor",
// "pagebackground", "pagesettings", "alignleft", "aligncenter",
// "alignright", "indent", "outdent", "list", "table", "tablelines", and the
// card panel's "cardhome", "cardopen", "cardprevious", "cardnext",
// "cardhigher", "cardlower", "cardbackspace", "cardenter", and the card
// library's "libraryfolder", "librarycard", "librarytabpage",
// "librarynewfolder", "librarydelete".
// An unknown name gives a plain rounded square.
QIcon ToolIcon(const QString &name, int size = 32);

class QLayout;
class QToolButton;
class QWidget;

// A flat tool button of the program's tool bars with its drawn picture and
// hint, added to layout; it never takes the keyboard focus from the editor.
QToolButton *MakeToolButton(QWidget *parent, QLayout *layout, const char *objectName,
                            const QString &icon, const QString &hint, int size = 36);
