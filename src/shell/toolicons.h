#pragma once
// Pictures of the tool buttons, drawn with QPainter so the program carries
// no picture files of its own for them.
#include <QIcon>
#include <QString>

// name: "stop", "new", "open", "save", "saveas", "print", "internet",
// "closeuser", "paint", "speak", "help", "voiceon", "voiceoff", "imageson",
// "imagesoff", "checktext", "teacher", "cut", "copy", "paste", "undo",
// "insertimage", "bold", "italic", "underline", "textcolor", "backcolor",
// "pagebackground", "pagesettings", "alignleft", "aligncenter",
// "alignright", "indent", "outdent", "list", "table", "tablelines".
// An unknown name gives a plain rounded square.
QIcon ToolIcon(const QString &name, int size = 32);
