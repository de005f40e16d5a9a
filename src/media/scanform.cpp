/*
 * Finds scanners and cameras, takes one picture from the chosen source and leaves it on the
 * clipboard. Showing the dialog starts a search on the scanner thread; its result fills the source
 * box and m_sources on the window's thread, and sourceChanged then picks the preview or the live
 * camera view. A scan goes from startScan to the worker and back to scanDone, while a photo comes
 * back through the image capture's signals. The worker touches no widgets: it shares the TSane
 * object and two atomics, for cancelling and for progress, with the window. The destructor has to
 * wait for the worker before SANE is unloaded.
 */
#include "media/scanform.h"

#include "core/messages.h"
#include "media/film.h"
#include "platform/sane.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCamera>
#include <QCameraDevice>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QtConcurrent>

namespace {

// Carries the outcome of the search from the scanner thread to the window. When loading fails,
// devices stays empty and error holds what Load reported; otherwise error comes from the device
// listing.
struct TSearchResult
{
    bool loaded = false;
    QString error;
    QList<TSaneDevice> devices;
};

} // namespace

void SayScanDone()
{
    SayPupil(QStringLiteral("Plaatje scannen"),
             QStringLiteral("Je kunt het plaatje nu \"plakken\" bij je eigen plaatjes of direct in de tekst plakken. "
                            "Klik op het lijmpotje om te plakken."));
}

// The dialog closes itself when the search finds no source. That ends exec with Rejected, just as
// "Annuleren" does, so the flag none tells the two apart and the message about missing devices
// appears once the window has closed.
void RunScanner(QWidget *parent)
{
    TScanForm form(parent);
    bool none = false;
    QObject::connect(&form, &TScanForm::devicesFound, &form, [&](int count) {
        if (count == 0) {
            none = true;
            form.done(QDialog::Rejected);
        }
    });
    const int result = form.exec();
    if (none) {
        SayPupil(QStringLiteral("Scanner of camera"),
                 QStringLiteral("Ik kan geen scanner en geen camera vinden. Zet de scanner aan of sluit een camera "
                                "aan, en probeer het dan nog eens."));
        return;
    }
    if (result == QDialog::Accepted && !form.Picture().isNull())
        SayScanDone();
}

TScanForm::TScanForm(QWidget *parent)
    : QDialog(parent)
    , m_sane(std::make_unique<TSane>())
    , m_cancel(std::make_shared<std::atomic_bool>(false))
    , m_progress(std::make_shared<std::atomic_int>(0))
{
    // Comes before the first multimedia object, the QVideoWidget below, because Qt settles on its
    // media backend once, at first use.
    ChooseMediaBackend();
    setObjectName(QStringLiteral("ScanForm"));
    setWindowTitle(QStringLiteral("Scanner of camera"));
    m_saneThread.setMaxThreadCount(1);

    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *lbSource = new QLabel(QStringLiteral("Kies een scanner of camera:"), this);
    cbSource = new QComboBox(this);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    cbSource->setMinimumWidth(260);
    top->addWidget(lbSource);
    top->addWidget(cbSource, 1);
    v->addLayout(top);

    m_stack = new QStackedWidget(this);
    lbPreview = new QLabel(this);
    lbPreview->setObjectName(QStringLiteral("lbPreview"));
    lbPreview->setAlignment(Qt::AlignCenter);
    lbPreview->setMinimumSize(420, 300);
    lbPreview->setFrameShape(QFrame::StyledPanel);
    lbPreview->setStyleSheet(QStringLiteral("background: #ffffff; color: #777777;"));
    lbPreview->setText(QStringLiteral("Hier zie je het voorbeeld."));
    vwCamera = new QVideoWidget(this);
    vwCamera->setObjectName(QStringLiteral("vwCamera"));
    vwCamera->setMinimumSize(420, 300);
    m_stack->addWidget(lbPreview);
    m_stack->addWidget(vwCamera);
    v->addWidget(m_stack, 1);

    auto *opts = new QHBoxLayout;
    rbColour = new QRadioButton(QStringLiteral("Kleur"), this);
    rbColour->setObjectName(QStringLiteral("rbColour"));
    rbGrey = new QRadioButton(QStringLiteral("Grijs"), this);
    rbGrey->setObjectName(QStringLiteral("rbGrey"));
    rbColour->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(rbColour);
    group->addButton(rbGrey);
    auto *lbRes = new QLabel(QStringLiteral("Scherpte:"), this);
    cbResolution = new QComboBox(this);
    cbResolution->setObjectName(QStringLiteral("cbResolution"));
    // The dpi number travels as item data, and startScan reads it from there and not from the
    // label. Index 1 below makes 150 dpi the initial choice.
    for (int dpi : {75, 150, 300, 600})
        cbResolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    cbResolution->setCurrentIndex(1);
    opts->addWidget(rbColour);
    opts->addWidget(rbGrey);
    opts->addSpacing(16);
    opts->addWidget(lbRes);
    opts->addWidget(cbResolution);
    opts->addStretch(1);
    v->addLayout(opts);

    auto *status = new QHBoxLayout;
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    pbScan = new QProgressBar(this);
    pbScan->setRange(0, 100);
    pbScan->setMaximumWidth(160);
    pbScan->hide();
    status->addWidget(lbStatus, 1);
    status->addWidget(pbScan);
    v->addLayout(status);

    auto *buttons = new QHBoxLayout;
    btPreview = new QPushButton(QStringLiteral("Voorbeeld"), this);
    btPreview->setObjectName(QStringLiteral("btPreview"));
    btScan = new QPushButton(QStringLiteral("Scannen"), this);
    btScan->setObjectName(QStringLiteral("btScan"));
    btPhoto = new QPushButton(QStringLiteral("Foto maken"), this);
    btPhoto->setObjectName(QStringLiteral("btPhoto"));
    btCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    QFont bf = btScan->font();
    bf.setBold(true);
    btScan->setFont(bf);
    btScan->setDefault(true);
    btPhoto->setFont(bf);
    buttons->addWidget(btPreview);
    buttons->addWidget(btScan);
    buttons->addWidget(btPhoto);
    buttons->addStretch(1);
    buttons->addWidget(btCancel);
    v->addLayout(buttons);

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    // The worker may not touch the progress bar from its own thread, so it stores a number and
    // this timer fetches it every 100 ms.
    connect(m_progressTimer, &QTimer::timeout, this, [this] { pbScan->setValue(m_progress->load()); });

    connect(cbSource, &QComboBox::currentIndexChanged, this, &TScanForm::sourceChanged);
    connect(btPreview, &QPushButton::clicked, this, &TScanForm::btPreviewClick);
    connect(btScan, &QPushButton::clicked, this, &TScanForm::btScanClick);
    connect(btPhoto, &QPushButton::clicked, this, &TScanForm::btPhotoClick);
    connect(btCancel, &QPushButton::clicked, this, &TScanForm::reject);

    m_session = new QMediaCaptureSession(this);
    m_capture = new QImageCapture(this);
    m_session->setImageCapture(m_capture);
    m_session->setVideoOutput(vwCamera);
    // A photo ends the dialog. RGB32 gives the picture one format whatever the camera delivers,
    // and the camera is released before the window closes.
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &img) {
        if (img.isNull())
            return;
        m_picture = img.convertToFormat(QImage::Format_RGB32);
        QApplication::clipboard()->setImage(m_picture);
        stopCamera();
        accept();
    });
    // Gives back the button that btPhotoClick switched off, so the pupil can try again.
    connect(m_capture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &) {
        lbStatus->setText(QStringLiteral("Het maken van de foto is niet gelukt. Probeer het nog eens."));
        btPhoto->setEnabled(true);
    });

    // There are no sources yet, so the index is -1: the scanner buttons show but are disabled, and
    // the photo button is hidden.
    setBusy(false);
    resize(640, 520);
}

// The order matters. The cancel flag goes first, so that a running scan can end early and the wait
// is short; Unload comes after the wait, because the worker uses the TSane object through a plain
// pointer.
TScanForm::~TScanForm()
{
    m_cancel->store(true);
    stopCamera();
    m_saneThread.waitForDone();
    m_sane->Unload();
}

// A dialog can be shown more than once; m_started in Start keeps the search to the first time.
void TScanForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Start();
}

int TScanForm::SourceCount() const
{
    return int(m_sources.size());
}

void TScanForm::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_searching = true;
    lbStatus->setText(QStringLiteral("Ik zoek scanners en camera's..."));
    setBusy(true);
    TSane *sane = m_sane.get();
    // The first lambda runs on the scanner thread and hands its result over by value. The
    // continuation has the form as its context, so it runs on the form's thread and may use the
    // widgets.
    QtConcurrent::run(&m_saneThread, [sane] {
        TSearchResult r;
        r.loaded = sane->Load(&r.error);
        if (r.loaded)
            r.devices = sane->Devices(&r.error);
        return r;
    }).then(this, [this](const TSearchResult &r) {
        // Cleared before setBusy(false) below, which reads it to decide whether the source box may
        // be used.
        m_searching = false;
        m_saneError = r.error;
        // Adding the first item to an empty box changes its index from -1 to 0, which would start
        // sourceChanged on a half-filled list. The signals are held back and sourceChanged is
        // called once at the end.
        const QSignalBlocker block(cbSource);
        cbSource->clear();
        m_sources.clear();
        for (const TSaneDevice &d : r.devices) {
            // Row i of the box is m_sources[i], so both must be filled in the same order. Two
            // scanners and one camera give rows 0 and 1 for the scanners and row 2 for the camera.
            // Cameras are listed even when SANE could not be loaded.
            m_sources.append(TSource{false, d.name});
            cbSource->addItem(QStringLiteral("Scanner: ") + d.Label());
        }
        for (const QCameraDevice &c : QMediaDevices::videoInputs()) {
            m_sources.append(TSource{true, QString::fromLatin1(c.id())});
            cbSource->addItem(QStringLiteral("Camera: ") + c.description());
        }
        setBusy(false);
        lbStatus->setText(m_sources.isEmpty() ? QString()
                                              : QStringLiteral("Kies wat je wilt gebruiken en klik op \"Scannen\" "
                                                               "of \"Foto maken\"."));
        sourceChanged();
        // Comes last, as a listener may close the dialog in response; RunScanner does so when the
        // count is 0.
        Q_EMIT devicesFound(int(m_sources.size()));
    });
}

// Releases the previous camera first, also when the new source is a scanner. With no valid row the
// preview page is shown.
void TScanForm::sourceChanged()
{
    const int i = cbSource->currentIndex();
    const bool camera = i >= 0 && i < m_sources.size() && m_sources.at(i).camera;
    stopCamera();
    m_stack->setCurrentWidget(camera ? static_cast<QWidget *>(vwCamera) : lbPreview);
    if (camera) {
        // The cameras are listed afresh and matched by id, converted the same way as in Start. One
        // unplugged since the search matches nothing: m_camera stays null and btPhotoClick then
        // reports that the camera is not ready.
        for (const QCameraDevice &c : QMediaDevices::videoInputs()) {
            if (QString::fromLatin1(c.id()) == m_sources.at(i).id) {
                m_camera = new QCamera(c, this);
                connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &) {
                    lbStatus->setText(QStringLiteral("De camera doet het niet. Is hij misschien al in gebruik?"));
                    btPhoto->setEnabled(false);
                });
                m_session->setCamera(m_camera);
                m_camera->start();
                break;
            }
        }
    }
    // Keeps the busy state as it is, but works out again which buttons suit the new source.
    setBusy(m_busy);
}

// Does nothing without a camera, so reject and the destructor can both call it. The camera is
// deleted later and not at once, because this also runs inside the handler of a captured image.
void TScanForm::stopCamera()
{
    if (!m_camera)
        return;
    m_camera->stop();
    if (m_session)
        m_session->setCamera(nullptr);
    m_camera->deleteLater();
    m_camera = nullptr;
}

// Derives the state of the controls from two things, the busy flag and the kind of source in the
// current row. A scanner shows the preview, scan, colour and resolution controls; a camera shows
// the photo button instead.
void TScanForm::setBusy(bool busy)
{
    m_busy = busy;
    const int i = cbSource->currentIndex();
    const bool valid = i >= 0 && i < m_sources.size();
    const bool camera = valid && m_sources.at(i).camera;
    const bool scanner = valid && !camera;
    cbSource->setEnabled(!busy && !m_searching);
    btPreview->setVisible(!camera);
    btScan->setVisible(!camera);
    rbColour->setVisible(!camera);
    rbGrey->setVisible(!camera);
    cbResolution->setVisible(!camera);
    btPhoto->setVisible(camera);
    btPreview->setEnabled(!busy && scanner);
    btScan->setEnabled(!busy && scanner);
    btPhoto->setEnabled(!busy && camera);
    // The search counts as busy too but has no percentage, so the bar and its timer run for scans
    // alone.
    pbScan->setVisible(busy && !m_searching);
    if (busy && !m_searching)
        m_progressTimer->start();
    else
        m_progressTimer->stop();
}

void TScanForm::btPreviewClick()
{
    startScan(true);
}

void TScanForm::btScanClick()
{
    startScan(false);
}

// Preview and real scan share this path; a preview uses 50 dpi whatever the resolution box says.
// The settings are read here, on the window's thread, and the worker gets copies.
void TScanForm::startScan(bool preview)
{
    const int i = cbSource->currentIndex();
    if (m_busy || i < 0 || i >= m_sources.size() || m_sources.at(i).camera)
        return;
    const QString device = m_sources.at(i).id;
    const bool colour = rbColour->isChecked();
    const int dpi = preview ? 50 : cbResolution->currentData().toInt();
    // Both values outlive a scan. A cancel flag left set would also apply to the new scan, and old
    // progress would show in the bar.
    m_cancel->store(false);
    m_progress->store(0);
    pbScan->setValue(0);
    lbStatus->setText(preview ? QStringLiteral("Een voorbeeld maken...") : QStringLiteral("Bezig met scannen..."));
    setBusy(true);
    TSane *sane = m_sane.get();
    // Copies of the shared pointers keep both atomics alive for as long as the worker holds them.
    auto cancel = m_cancel;
    auto progress = m_progress;
    QtConcurrent::run(&m_saneThread, [=] {
        return sane->Scan(device, colour, dpi, preview, cancel.get(), [progress](int p) { progress->store(p); });
    }).then(this, [this, preview](const TSaneScanResult &r) { scanDone(r, preview); });
}

// Fits the picture into the label less 8 pixels each way, keeping its shape. At the minimum size
// of 420 x 300 the box is 412 x 292, so a scan of 300 x 600 is drawn at 146 x 292. Smaller
// pictures are enlarged.
void TScanForm::showPreview(const QImage &img)
{
    const QSize box = lbPreview->size() - QSize(8, 8);
    lbPreview->setPixmap(QPixmap::fromImage(img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The busy state ends first, so that the controls return on every way out. Cancelling is tested
// before the empty image, so a stopped scan is not reported as an error. A preview returns before
// m_picture and the clipboard are touched; a real scan fills both and closes the dialog.
void TScanForm::scanDone(const TSaneScanResult &r, bool preview)
{
    setBusy(false);
    if (r.cancelled) {
        lbStatus->setText(QStringLiteral("Het scannen is gestopt."));
        Q_EMIT scanFinished(false);
        return;
    }
    if (r.image.isNull()) {
        lbStatus->setText(r.errorText);
        Q_EMIT scanFinished(false);
        return;
    }
    showPreview(r.image);
    if (preview) {
        lbStatus->setText(QStringLiteral("Zo ziet het eruit. Klik op \"Scannen\" om het plaatje te maken."));
        Q_EMIT scanFinished(true);
        return;
    }
    m_picture = r.image;
    QApplication::clipboard()->setImage(m_picture);
    lbStatus->setText(QStringLiteral("Klaar!"));
    Q_EMIT scanFinished(true);
    accept();
}

// Only starts the capture; the picture or the error arrives later through the signals connected in
// the constructor. The button is off meanwhile, so a second click cannot ask for another photo.
void TScanForm::btPhotoClick()
{
    if (!m_camera || !m_capture->isReadyForCapture()) {
        lbStatus->setText(QStringLiteral("De camera is nog niet klaar. Probeer het zo nog eens."));
        return;
    }
    btPhoto->setEnabled(false);
    m_capture->capture();
}

// Escape and the window's close button come here as well, through QDialog. Setting the flag does
// not wait for the worker; that wait is in the destructor.
void TScanForm::reject()
{
    // A running scan is stopped; the window closes when it has.
    m_cancel->store(true);
    stopCamera();
    QDialog::reject();
}
