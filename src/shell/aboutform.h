#pragma once
// The about box "Over Taveno": the title, the installation's version (from
// \updates.cfg), the maker's web site and mail address as links, and the
// program file, whose click opens the installation folder.
//
// \updates.cfg is written by the build. Its lines:
//   [versie]
//   code=<the version text, characters in reverse order, as hexadecimal bytes>
//   controle=<the first 16 hexadecimal digits of the SHA-256 of the version text>
// A missing file, a line missing, or a code that does not match its check
// gives no version.
#include <QDialog>
#include <QString>

class QLabel;
class THelp;
class QPushButton;

inline constexpr char kNoVersion[] = "0.0.0";

// Why a version could not be read.
enum class TVersionFault { None, Missing, Damaged };

// Reads the version text; on a fault returns kNoVersion and the fault.
QString ReadVersionFile(const QString &path, TVersionFault *fault = nullptr);
// The file's contents for a version text (what the build writes).
QByteArray VersionFileContents(const QString &version);
// Native path of \updates.cfg.
QString VersionFilePath();

class TAboutVukForm : public QDialog
{
    Q_OBJECT
public:
    // Reads the version (telling a missing or damaged file).
    // help: opens the links and the program's folder.
    explicit TAboutVukForm(THelp &help, QWidget *parent = nullptr);

    QString Version() const { return m_version; }

    QLabel *lbTitle = nullptr;
    QLabel *lbVersion = nullptr;
    QLabel *lbText = nullptr;
    QLabel *lbHomepage = nullptr;
    QLabel *lbMail = nullptr;
    QLabel *lbProgram = nullptr;
    QPushButton *btOK = nullptr;

Q_SIGNALS:
    // What a click on a link or on the program file opens (emitted before
    // it is opened).
    void opening(const QString &target);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void open(const QString &target);

    THelp &m_help;
    QString m_version;
};

// Opens the box modally ("Help" -> "Info...").
void Info2Click(THelp &help, QWidget *parent);
