/*
 * Runs the picture panel: it shows one folder of pictures and lets the user paste, cut, copy and
 * delete them, or put them into the text by a double click or a drag. The model's folder decides
 * what is shown. With a session, a folder choice normally goes to the session, whose change signal
 * comes back to ShowPictureFolder; without one the handlers call that directly. Cut works in two
 * steps through m_cutPending: copying remembers the file, and a later successful paste removes it.
 * View, editor, label and session may each be null, and the handlers test for that before use.
 */
#include "media/picturelist.h"

#include "core/messages.h"
#include "core/names.h"
#include "core/session.h"
#include "core/toolicons.h"
#include "core/utils.h"
#include "media/pickmapform.h"
#include "media/picturemodel.h"
#include "media/scanform.h"
#include "platform/editorwords.h"
#include "platform/installfolder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

namespace {

const QString kListHint = QStringLiteral("Je eigen plaatjesmap");

// The header's own pictures that the program's tool set lacks.
QIcon headerIcon(const QString &name)
{
    if (name != QLatin1String("scanner") && name != QLatin1String("delete"))
        return ToolIcon(name, 32);
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("scanner")) {
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 3));
        p.setBrush(QColor(0xd8, 0xdc, 0xe4));
        p.drawRoundedRect(QRectF(6, 26, 52, 24), 5, 5);
        p.setBrush(QColor(0x7f, 0xb8, 0xf0));
        p.drawRect(QRectF(10, 18, 44, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0xcc, 0x40));
        p.drawEllipse(QPointF(48, 40), 4, 4);
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawRect(QRectF(12, 38, 24, 4));
    } else {
        p.setPen(QPen(QColor(0x55, 0x22, 0x22), 3));
        p.setBrush(QColor(0xe8, 0x55, 0x4f));
        QPainterPath bin;
        bin.moveTo(16, 20);
        bin.lineTo(48, 20);
        bin.lineTo(44, 58);
        bin.lineTo(20, 58);
        bin.closeSubpath();
        p.drawPath(bin);
        p.drawRoundedRect(QRectF(10, 12, 44, 8), 3, 3);
        p.drawLine(QPointF(26, 12), QPointF(28, 6));
        p.drawLine(QPointF(28, 6), QPointF(36, 6));
        p.drawLine(QPointF(36, 6), QPointF(38, 12));
        p.setPen(QPen(QColor(0xff, 0xff, 0xff, 200), 3));
        for (int x : {26, 32, 38})
            p.drawLine(QPointF(x, 28), QPointF(x, 50));
    }
    p.end();
    return QIcon(pm);
}

} // namespace

// Eight hexadecimal digits with leading zeros, enough for any 32-bit value: 255 gives
// 000000FF.bmp.
QString TickPictureName(quint32 ticks)
{
    return QString::asprintf("%08X.bmp", ticks);
}

// Turns whatever was typed into the path of one .bmp file in the folder: werk/Kat.jpg first loses
// its path, then its extension, and becomes Kat.bmp. Nothing is created here, and the path of an
// existing file can come back, so the caller must ask before writing.
QString PasteTarget(const QString &folder, const QString &typedName)
{
    // Only the last part of a typed path counts as the name.
    QString name = typedName.mid(std::max(typedName.lastIndexOf(u'/'), typedName.lastIndexOf(u'\\')) + 1);
    // A dot at position 0 starts no extension: .kat keeps its letters here and loses the dot in
    // the loop further down.
    const int dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    for (QChar &c : name) {
        if (c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.unicode() < 32)
            c = u'_';
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // The length and letter-case rule of every typed name: a long name is
    // cut, and "Kat" is the picture "kat.bmp" that is already there.
    name = name.left(names::MaxNameLength).trimmed();
    while (name.endsWith(u'.'))
        name.chop(1);
    // Three dots alone end up here as nothing: the extension step leaves two, and the loop at the
    // front removes those.
    if (name.isEmpty())
        name = QStringLiteral("plaatje");
    const QDir dir(folder);
    const QString fileName = name + QStringLiteral(".bmp");
    // The folder is searched without regard to case because the file system may tell Kat.bmp and
    // kat.bmp apart. Returning the spelling found on disk lets the caller's exists test hit, so
    // that the overwrite question comes up. Hidden files count too.
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden))
        if (n.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir::toNativeSeparators(dir.filePath(n));
    return QDir::toNativeSeparators(dir.filePath(fileName));
}

// The view, label, panels and editor come from the caller and are wired up here; the model, the
// popup menu, the header buttons and the paste text are made here. The host is kept as a reference
// and must outlive this object.
TPictureList::TPictureList(TPictureView *lbPlaatjes, QLabel *pnPlaatjes, QFrame *pnPasteInfo, QLabel *lbPlaatjesVan,
                           TSession *session, bool showAll, QTextEdit *editor, TPictureListHost &host,
                           QObject *parent)
    : QObject(parent)
    , m_view(lbPlaatjes)
    , m_label(lbPlaatjesVan)
    , m_header(pnPlaatjes)
    , m_session(session)
    , m_editor(editor)
    , m_host(host)
    , m_showAll(showAll)
{
    m_model = new TPictureModel(this);
    if (m_view) {
        m_view->setModel(m_model);
        m_view->setToolTip(kListHint);
        m_view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_view, &QAbstractItemView::clicked, this, &TPictureList::lbPlaatjesClick);
        connect(m_view, &QAbstractItemView::doubleClicked, this, &TPictureList::lbPlaatjesDblClick);
        connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
            // The popup belongs to teacher mode; a pupil's right click does nothing.
            if (!m_session || !m_session->TeacherMode())
                return;
            // Clipboard and selection change between clicks, so the menu's actions are enabled or
            // disabled just before it opens.
            puPicturesPopup();
            puPictures->popup(m_view->viewport()->mapToGlobal(pos));
        });
    }
    // A text edit receives its drag and drop events at its viewport, so the filter goes there and
    // not on the editor itself.
    if (m_editor)
        m_editor->viewport()->installEventFilter(this);

    puPictures = new QMenu(m_view);
    puPictures->setObjectName(QStringLiteral("puPictures"));
    Knippen = puPictures->addAction(QStringLiteral("Knippen"), this, [this] { CopyToClipboard(true); });
    Kopieren = puPictures->addAction(QStringLiteral("Kopiëren"), this, [this] { CopyToClipboard(false); });
    Plakken = puPictures->addAction(QStringLiteral("Plakken"), this, &TPictureList::PasteFromClipboard);
    puPictures->addSeparator();
    Verwijderen = puPictures->addAction(QStringLiteral("Verwijderen"), this, &TPictureList::DeleteFromPopup);

    buildHeader(pnPlaatjes, pnPasteInfo);

    // From here on, a folder change made through the session reaches the list, whoever made it. A
    // folder set before these connections gave no signal here, so it is read directly afterwards.
    if (m_session) {
        connect(m_session, &TSession::pictureFolderChanged, this, [this](const QString &folder) {
            ShowPictureFolder(folder);
            UpdateLabel();
        });
        connect(m_session, &TSession::pupilChanged, this, &TPictureList::UpdateLabel);
        connect(m_session, &TSession::teacherModeChanged, this, &TPictureList::UpdateLabel);
        if (!m_session->PictureFolder().isEmpty())
            ShowPictureFolder(m_session->PictureFolder());
    }
    UpdateLabel();
}

// The label pnPlaatjes serves as a bar for the buttons, so its text is cleared and it gets a
// layout. Either widget may be null; its half is then skipped.
void TPictureList::buildHeader(QLabel *pnPlaatjes, QFrame *pnPasteInfo)
{
    if (pnPlaatjes) {
        pnPlaatjes->setText(QString());
        auto *l = new QHBoxLayout(pnPlaatjes);
        l->setContentsMargins(3, 2, 3, 2);
        l->setSpacing(2);
        btHomePlaatjesmap = MakeToolButton(pnPlaatjes, l, "btHomePlaatjesmap", QStringLiteral("cardhome"),
                                           QStringLiteral("Mijn eigen plaatjes"), 28);
        sbScanner = MakeToolButton(pnPlaatjes, l, "sbScanner", QString(), QStringLiteral("Scanner of camera"), 28);
        sbScanner->setIcon(headerIcon(QStringLiteral("scanner")));
        sbPastePictureBook = MakeToolButton(pnPlaatjes, l, "sbPastePictureBook", QStringLiteral("paste"),
                                            QStringLiteral("Plakken"), 28);
        sbDeletePictureBook = MakeToolButton(pnPlaatjes, l, "sbDeletePictureBook", QString(),
                                             QStringLiteral("Verwijder het plaatje"), 28);
        sbDeletePictureBook->setIcon(headerIcon(QStringLiteral("delete")));
        btOpenPictureMap = MakeToolButton(pnPlaatjes, l, "btOpenPictureMap", QStringLiteral("open"),
                                          QStringLiteral("Open een andere map met plaatjes"), 28);
        l->addStretch(1);
        for (QToolButton *b : {btHomePlaatjesmap, sbScanner, sbPastePictureBook, sbDeletePictureBook, btOpenPictureMap})
            b->setStyleSheet(QStringLiteral("QToolButton { background: #e3f3e6; border-radius: 3px; }"
                                            " QToolButton:hover { background: #ffffff; }"));
        connect(btHomePlaatjesmap, &QToolButton::clicked, this, &TPictureList::btHomePlaatjesmapClick);
        connect(sbScanner, &QToolButton::clicked, this, &TPictureList::sbScannerClick);
        connect(sbPastePictureBook, &QToolButton::clicked, this, &TPictureList::PasteFromClipboard);
        connect(sbDeletePictureBook, &QToolButton::clicked, this, &TPictureList::sbCutPictureBookClick);
        connect(btOpenPictureMap, &QToolButton::clicked, this, &TPictureList::btOpenPictureMapClick);
        pnPlaatjes->installEventFilter(this);
    }
    if (pnPasteInfo) {
        // The explanation is a wrapped sentence, so the box is turned to stack it under what is
        // already there. A layout of another kind keeps its arrangement.
        if (auto *box = qobject_cast<QBoxLayout *>(pnPasteInfo->layout()))
            box->setDirection(QBoxLayout::TopToBottom);
        if (m_label) {
            QFont f = m_label->font();
            f.setBold(true);
            m_label->setFont(f);
        }
        lbPasteInfoText = new QLabel(
            QStringLiteral("Klik op de knop 'plakken' en plak plaatjes in je eigen plaatjesmap. "), pnPasteInfo);
        lbPasteInfoText->setObjectName(QStringLiteral("lbPasteInfoText"));
        lbPasteInfoText->setWordWrap(true);
        lbPasteInfoText->setStyleSheet(QStringLiteral("color: grey;"));
        if (pnPasteInfo->layout())
            pnPasteInfo->layout()->addWidget(lbPasteInfoText);
    }
}

QString TPictureList::CurrentFolder() const
{
    return m_model->Folder();
}

void TPictureList::UpdateLabel()
{
    if (!m_label)
        return;
    // Names what is shown: the teacher's or the pupil's own pictures by
    // owner, any other folder by its name.
    const QString shown = QDir::cleanPath(QDir::fromNativeSeparators(CurrentFolder()));
    // Both sides get forward slashes and are cleaned before the comparison, so a trailing slash or
    // a difference in case does not hide a match. An empty folder matches nothing.
    const auto same = [&shown](const QString &folder) {
        return !folder.isEmpty()
            && shown.compare(QDir::cleanPath(QDir::fromNativeSeparators(folder)), Qt::CaseInsensitive) == 0;
    };
    const QString own = m_session && !m_session->UserFolder().isEmpty()
        ? QDir(QDir::fromNativeSeparators(m_session->UserFolder())).filePath(QStringLiteral("plaatjes"))
        : QString();
    const QString firstName = m_session ? m_session->Pupil().FirstName.trimmed() : QString();
    // The teacher's folder is tested first. A pupil's own folder without a first name falls
    // through to the folder case and reads "Plaatjes uit de map plaatjes"; with no folder at all
    // the bare word remains.
    if (same(InstallPath(QStringLiteral("\\gebruikers\\leerkracht\\plaatjes"))))
        m_label->setText(QStringLiteral("Plaatjes van leerkracht"));
    else if (same(own) && !firstName.isEmpty())
        m_label->setText(QStringLiteral("Plaatjes van ") + firstName);
    else if (!shown.isEmpty())
        m_label->setText(QStringLiteral("Plaatjes uit de map ") + QFileInfo(shown).fileName());
    else
        m_label->setText(QStringLiteral("Plaatjes"));
}

// Changes the list alone. Session and label are left as they are, so the callers here follow it
// with UpdateLabel.
void TPictureList::ShowPictureFolder(const QString &folder)
{
    m_model->SetFolder(QDir::toNativeSeparators(folder), m_showAll);
    if (m_view)
        m_view->scrollToTop();
}

void TPictureList::btHomePlaatjesmapClick()
{
    QString folder;
    if (m_session && m_session->TeacherMode())
        folder = InstallPath(QStringLiteral("\\gebruikers\\leerkracht\\plaatjes"));
    else if (m_session && !m_session->UserFolder().isEmpty())
        folder = QDir::toNativeSeparators(QDir(m_session->UserFolder()).filePath(QStringLiteral("plaatjes")));
    else
        folder = InstallPath(QStringLiteral("\\plaatjes\\standaard"));
    // A different folder goes through the session, so that whatever else listens to it can follow.
    // When the session has the folder already, the list is given it directly, without waiting for
    // a change signal.
    if (m_session && m_session->PictureFolder() != folder)
        m_session->SetPictureFolder(folder);
    else
        ShowPictureFolder(folder);
    UpdateLabel();
}

void TPictureList::btOpenPictureMapClick()
{
    // The picker starts at the shared picture folder and lists one level, so the choice is one of
    // its direct sub-folders.
    TPickMapForm picker(InstallPath(QStringLiteral("\\plaatjes")), m_session, m_host,
                        m_view ? m_view->window() : nullptr);
    if (picker.exec() != QDialog::Accepted || picker.Result().isEmpty())
        return;
    if (m_session)
        m_session->SetPictureFolder(picker.Result());
    else
        ShowPictureFolder(picker.Result());
    UpdateLabel();
}

void TPictureList::sbScannerClick()
{
    RunScanner(m_view ? m_view->window() : nullptr);
}

// Saves the clipboard's picture as a bitmap in the shown folder, in this order: take the picture,
// settle a name, ask about overwriting, write, and then finish a pending cut. Leaving at any
// question before the write changes no file and keeps the cut pending.
void TPictureList::PasteFromClipboard()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Copied out before the questions, because the clipboard can change while a dialog is open. A
    // null image also covers picture data that could not be converted.
    const QImage picture = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (picture.isNull()) {
        ShowInformation(QStringLiteral("Informatie"),
                        QStringLiteral("Je moet eerst een plaatje kopiëren. Je kan plaatjes kopiëren op internet. "
                                       "Dan kan je het plaatje in je eigen plaatjesmap plakken."));
        return;
    }
    const QString name = AskPupil(QStringLiteral("Opslaan plaatje"),
                                  QStringLiteral("Typ een naam voor het plaatje. Je mag ook niks invullen."), QString());
    if (name == QLatin1String("-"))
        return;
    const QString folder = CurrentFolder();
    const QString target = name.trimmed().isEmpty()
        ? QDir::toNativeSeparators(QDir(folder).filePath(TickPictureName(m_host.TickCount())))
        : PasteTarget(folder, name.trimmed());
    if (QFileInfo::exists(target)
        && AskYesNo(QStringLiteral("Opslaan plaatje"), QStringLiteral("Dat plaatje bestaat al. Wil je het overschrijven?"))
            != TAskAnswer::Yes)
        return;

    // A Windows bitmap has no transparency: transparent parts become white.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter p(&opaque);
        p.drawImage(0, 0, picture);
    }
    // QSaveFile writes to a temporary file and puts it in place at commit, so a full disk or a
    // refused write leaves the old picture as it was. The tests stop at the first that fails:
    // nothing is opened when the folder is missing.
    QSaveFile out(target);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !out.open(QIODevice::WriteOnly)
        || !opaque.save(&out, "BMP") || !out.commit()) {
        out.cancelWriting();
        ShowError(QStringLiteral("Ik kan het plaatje niet opslaan in de map %1. Misschien mag er niets in "
                                 "deze map worden opgeslagen.")
                      .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // The cut file goes after the new one is in place, so a failed paste does not cost the
    // original. When a picture is pasted onto itself, source and target are one file and it must
    // stay.
    if (!m_cutPending.isEmpty() && QFileInfo::exists(m_cutPending)
        && QFileInfo(m_cutPending).absoluteFilePath() != QFileInfo(target).absoluteFilePath())
        MoveToTrashOrDelete(m_cutPending);
    m_cutPending.clear();
    // The list is read again first, so that the new file is in it when SelectPath looks for it.
    m_model->Refresh();
    UpdateLabel();
    if (m_view)
        m_view->SelectPath(target);
}

// Shared by the header button and the teacher's popup; the flag picks the wording of the question
// and skips the folder test. That test also lapses in teacher mode and for pupil number 0.
void TPictureList::deleteSelected(bool teacher)
{
    const QString path = m_view ? m_view->SelectedPath() : QString();
    if (path.isEmpty())
        return;
    // A pupil deletes only from the own picture folder: the shared folders
    // feed every pupil's cards and automatic pictures.
    if (!teacher && m_session && !m_session->TeacherMode() && m_session->Pupil().PupilNo != 0) {
        const QString own = QDir(m_session->UserFolder()).filePath(QStringLiteral("plaatjes"));
        if (!IsInsideFolders(path, {own})) {
            SayPupil(QStringLiteral("Plaatje verwijderen"),
                     QStringLiteral("Je kunt alleen plaatjes uit je eigen plaatjesmap verwijderen."));
            return;
        }
    }
    bool yes = false;
    if (teacher)
        yes = Confirm(QStringLiteral("Wilt u dit plaatje verwijderen?"));
    else
        yes = AskYesNo(QStringLiteral("Plaatje verwijderen"), QStringLiteral("Wil je dit plaatje verwijderen?"))
            == TAskAnswer::Yes;
    if (!yes)
        return;
    QString error;
    // The disk comes first: when that fails, the row stays and the list still matches the files.
    if (!MoveToTrashOrDelete(path, &error)) {
        ShowError(error);
        return;
    }
    // The file is gone, so a later paste has no cut left to finish.
    if (m_cutPending == path)
        m_cutPending.clear();
    m_model->RemoveFile(path);
}

void TPictureList::sbCutPictureBookClick()
{
    deleteSelected(false);
}

void TPictureList::DeleteFromPopup()
{
    deleteSelected(true);
}

// Cutting leaves the file where it is; PasteFromClipboard removes it after saving. A plain copy
// clears an earlier cut, so that file then stays. A picture that cannot be read returns before the
// clipboard or the cut is touched.
void TPictureList::CopyToClipboard(bool cut)
{
    const QString path = m_view ? m_view->SelectedPath() : QString();
    if (path.isEmpty())
        return;
    QImage picture;
    QString error;
    if (!LoadPicture(path, picture, &error)) {
        ShowError(error);
        return;
    }
    QApplication::clipboard()->setImage(picture);
    m_cutPending = cut ? path : QString();
}

void TPictureList::puPicturesPopup()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    Plakken->setEnabled(data && data->hasImage());
    const bool selected = m_view && m_view->count() > 0 && !m_view->SelectedPath().isEmpty();
    Knippen->setEnabled(selected);
    Kopieren->setEnabled(selected);
    Verwijderen->setEnabled(selected);
}

void TPictureList::lbPlaatjesClick()
{
    if (!m_view)
        return;
    const QString name = QFileInfo(m_view->SelectedPath()).fileName();
    // The part before the first # is the hint: kat#2.bmp shows kat at the mouse pointer. A name
    // without one clears the tool tip, including the one set at the start.
    const int hash = name.indexOf(u'#');
    if (hash >= 0) {
        const QString hint = name.left(hash);
        m_view->setToolTip(hint);
        QToolTip::showText(QCursor::pos(), hint, m_view);
    } else {
        m_view->setToolTip(QString());
        QToolTip::hideText();
    }
}

void TPictureList::lbPlaatjesDblClick()
{
    if (!m_view)
        return;
    const QString path = m_view->SelectedPath();
    if (!path.isEmpty())
        InsertPicture(path);
}

// Both a double click and a drop put their picture into the text through this method. False means
// that nothing was inserted: there is no editor, or the picture could not be read.
bool TPictureList::InsertPicture(const QString &path)
{
    if (!m_editor)
        return false;
    QImage picture;
    QString error;
    if (!LoadPicture(path, picture, &error)) {
        ShowError(error.isEmpty() ? QStringLiteral("Ik kan het plaatje %1 niet lezen.").arg(path) : error);
        return false;
    }
    InsertEditorPicture(m_editor, picture, QFileInfo(path).fileName());
    m_editor->setFocus();
    return true;
}

// Until these three are given, a double click on the header changes nothing.
void TPictureList::SetHelpWindows(QWidget *pnHelpWindows, QWidget *pnSpellingsSchrift, QWidget *lbSpellingschrift)
{
    m_helpWindows = pnHelpWindows;
    m_spellingHeading = pnSpellingsSchrift;
    m_spellingList = lbSpellingschrift;
}

// Gives the picture list as much height as it can and shrinks the spelling list to almost nothing,
// either through the splitter they share or, without one, by fixing both heights.
void TPictureList::pnPlaatjesDblClick()
{
    if (!m_view || !m_helpWindows || !m_spellingHeading || !m_spellingList)
        return;
    // Room is kept for two headings and 8 pixels: a panel of 600 with a heading of 30 gives 600 -
    // 60 - 8 = 532. The floor of 1 covers a panel too low for that.
    const int wanted = std::max(1, m_helpWindows->height() - 2 * m_spellingHeading->height() - 8);
    // The splitter between the notebook and the picture list: the space
    // moves between its panes, so the pupil can drag it back later.
    QSplitter *splitter = nullptr;
    // Walks up from the picture list to the nearest splitter that also holds the spelling list;
    // one that holds the pictures alone cannot trade space between the two.
    for (QWidget *w = m_view->parentWidget(); w && !splitter; w = w->parentWidget()) {
        auto *s = qobject_cast<QSplitter *>(w);
        if (s && s->isAncestorOf(m_spellingList))
            splitter = s;
    }
    if (!splitter) {
        m_spellingList->setFixedHeight(1);
        m_view->setFixedHeight(wanted);
        return;
    }
    int listPane = -1, picturePane = -1;
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *pane = splitter->widget(i);
        if (pane == m_spellingList || pane->isAncestorOf(m_spellingList))
            listPane = i;
        if (pane == m_view || pane->isAncestorOf(m_view))
            picturePane = i;
    }
    // With both lists in one pane there is no space to trade between panes.
    if (listPane < 0 || picturePane < 0 || listPane == picturePane)
        return;
    m_spellingList->setMinimumHeight(1);
    QList<int> sizes = splitter->sizes();
    const int both = sizes[listPane] + sizes[picturePane];
    // What the panes hold besides the two lists (headings, the paste text).
    const int pictureExtra = splitter->widget(picturePane)->height() - m_view->height();
    const int listPaneLeast = splitter->widget(listPane)->height() - m_spellingList->height() + 1;
    // Say the panes are 250 and 350 high with lists of 220 and 290 in them: both is 600,
    // pictureExtra 60 and listPaneLeast 31. With wanted 532 the picture pane gets min(592, 569) =
    // 569 and the list pane 31. The sum stays 600, so the sizes of other panes are not touched.
    sizes[picturePane] = std::min(wanted + pictureExtra, both - listPaneLeast);
    sizes[listPane] = both - sizes[picturePane];
    splitter->setSizes(sizes);
}

bool TPictureList::eventFilter(QObject *watched, QEvent *event)
{
    // Only these events are wanted. Looking at the type first also keeps the
    // guarded pointers untouched while a watched widget is being destroyed
    // (it is no longer a label or an editor then).
    const QEvent::Type kind = event->type();
    if (kind != QEvent::MouseButtonDblClick && kind != QEvent::DragEnter && kind != QEvent::DragMove
        && kind != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    if (m_header && watched == m_header && event->type() == QEvent::MouseButtonDblClick) {
        pnPlaatjesDblClick();
        return true;
    }
    if (m_editor && watched == m_editor->viewport()) {
        const auto type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            // Drag-enter and drag-move events derive from QDropEvent, so one cast serves both.
            // They are accepted here so that the drop can follow; other formats pass on to the
            // editor's own handling.
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData() && e->mimeData()->hasFormat(QString::fromLatin1(kPictureMimeType))) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
                return true;
            }
        } else if (type == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData() && e->mimeData()->hasFormat(QString::fromLatin1(kPictureMimeType))) {
                const QString path =
                    QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kPictureMimeType)));
                // Puts the cursor at the drop point before the picture is inserted. The event's
                // position and cursorForPosition both count from the viewport's corner, so no
                // conversion is needed.
                m_editor->setTextCursor(m_editor->cursorForPosition(e->position().toPoint()));
                e->setDropAction(Qt::CopyAction);
                e->accept();
                InsertPicture(path);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
