#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

#include "agenda/preview/bitmapjob.h"
#include "agenda/preview/previewcombo.h"
#include "agenda/preview/previewwindow.h"
#include "fakeprinter.h"
#include "platform/widgets/dialogs.h"

using namespace agenda::preview;

namespace {

// A red page area printed by a control job on the 600-dpi printer, shown in a 400 × 300 preview
// with its toolbar and status bar.
class PreviewFixture : public ::testing::Test {
protected:
    PreviewFixture()
    {
        area.resize(754, 493);
        area.setAutoFillBackground(true);
        QPalette red = area.palette();
        red.setColor(QPalette::Window, Qt::red);
        area.setPalette(red);
        job = std::make_unique<TControlPrintJob>(nullptr, &printer);
        job->setControl(&area);
        job->setOptions(joHeader);
        job->setHeader(100);
        job->setAlignHorizontal(ahCenter);
        job->setAlignVertical(avCenter);
        host.resize(400, 360);
        toolbar = new TPreviewToolbar(&host);
        toolbar->setGeometry(0, 0, 400, 41);
        preview = new TPreview(&host);
        preview->setGeometry(0, 41, 400, 300);
        status = new TPreviewStatusBar(&host);
        status->setGeometry(0, 341, 400, 19);
        toolbar->setPreview(preview);
        status->setPreview(preview);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        preview->setPrintJob(job.get());
        preview->setFocus();
    }
    ScrollModel &scroll() { return preview->scrollBox()->model(); }
    // The figures below are those of the offscreen style's 14-pixel scroll bars.
    void SetUp() override { ASSERT_EQ(scroll().barWidth, 14); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(preview, k, mods); }
    void typeScale(const QString &text)
    {
        // Keys go where a person's keys go: to the widget with the focus (the box, not its line edit).
        TPreviewComboBox *box = toolbar->scaleBox();
        box->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), text);
        typedText = box->currentText();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QString typedText; // what the box showed before Enter

    platform::ScriptedDialogs dialogs;
    FakePrinter printer;
    QWidget area;
    std::unique_ptr<TControlPrintJob> job;
    QWidget host;
    TPreviewToolbar *toolbar;
    TPreview *preview;
    TPreviewStatusBar *status;
};

} // namespace

TEST_F(PreviewFixture, KeysScrollAndTurnPages)
{
    preview->setViewMode(vmCustom);
    preview->setViewScale(100);
    ASSERT_EQ(scroll().hRange, 1141);
    ASSERT_EQ(scroll().vRange, 814);
    const QSize client = scroll().clientSize();
    ASSERT_EQ(client, QSize(384, 284));
    int pageChanges = 0;
    preview->OnPageChanged = [&](TCustomPreview *) { ++pageChanges; };

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int h, v;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 0, 8},
        {Qt::Key_PageDown, Qt::NoModifier, 0, 8 + 284 - 8},
        {Qt::Key_Up, Qt::NoModifier, 0, 276},
        {Qt::Key_Right, Qt::NoModifier, 8, 276},
        {Qt::Key_Right, Qt::ControlModifier, 8 + 384 - 8, 276},
        {Qt::Key_Left, Qt::ControlModifier, 8, 276},
        {Qt::Key_Left, Qt::NoModifier, 0, 276},
        {Qt::Key_End, Qt::NoModifier, 1141 - 384, 276},
        {Qt::Key_Home, Qt::NoModifier, 0, 276},
        {Qt::Key_End, Qt::ControlModifier, 1141 - 384, 814 - 284},
        {Qt::Key_PageUp, Qt::NoModifier, 1141 - 384, 814 - 284 - 284 + 8},
        {Qt::Key_PageUp, Qt::ControlModifier, 1141 - 384, 0},
        {Qt::Key_PageDown, Qt::ControlModifier, 1141 - 384, 814 - 284},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
    };
    for (const Step &s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(scroll().hPos, s.h) << QKeySequence(s.key | s.mods).toString().toStdString();
        EXPECT_EQ(scroll().vPos, s.v) << QKeySequence(s.key | s.mods).toString().toStdString();
        // The page panel stands where the scroll positions put it.
        EXPECT_EQ(preview->pagePanel()->pos(), QPoint(8 - s.h, 8 - s.v));
    }
    EXPECT_EQ(pageChanges, 0);
    // With one page, Page Up at the top and Page Down at the bottom keep page 1 and still say so.
    key(Qt::Key_PageUp);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_PageDown);
    EXPECT_EQ(preview->PageIndex(), 1);
    EXPECT_EQ(pageChanges, 2);
}

TEST_F(PreviewFixture, ZoomStepsAndButtonStates)
{
    EXPECT_EQ(preview->ViewMode(), vmWholePage);
    EXPECT_EQ(preview->ViewScale(), 34);
    EXPECT_EQ(toolbar->scaleBox()->currentText(), QStringLiteral("(34%) page"));
    toolbar->button(btnZoomIn)->click();
    EXPECT_EQ(preview->ViewMode(), vmCustom);
    EXPECT_EQ(preview->ViewScale(), 50);
    EXPECT_EQ(toolbar->scaleBox()->currentText(), QStringLiteral("50%"));
    toolbar->button(btnZoomOut)->click();
    toolbar->button(btnZoomOut)->click();
    EXPECT_EQ(preview->ViewScale(), 10);
    EXPECT_FALSE(toolbar->button(btnZoomOut)->isEnabled());
    preview->ZoomOut(); // nothing below the first step
    EXPECT_EQ(preview->ViewScale(), 10);
    preview->setViewScale(5000);
    EXPECT_EQ(preview->ViewScale(), 1000);
    EXPECT_FALSE(toolbar->button(btnZoomIn)->isEnabled());
    EXPECT_TRUE(toolbar->button(btnZoomOut)->isEnabled());

    // A fitted mode computes its scale; switching to vmCustom keeps it.
    preview->setViewMode(vmPageWidth);
    EXPECT_EQ(preview->ViewScale(), 33); // a 366-pixel panel
    preview->setViewMode(vmCustom);
    EXPECT_EQ(preview->ViewScale(), 33);
    EXPECT_EQ(scroll().hRange, 370 + 2 + 16); // 7016 printer pixels at 33 % on the screen
    // One page: the page buttons are all disabled.
    for (TButtonKind k : {btnFirstPage, btnPrevPage, btnNextPage, btnLastPage})
        EXPECT_FALSE(toolbar->button(k)->isEnabled()) << k;
}

TEST_F(PreviewFixture, TheScaleBoxListTypingAndItsMessage)
{
    TPreviewComboBox *box = toolbar->scaleBox();
    box->showPopup();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    box->hidePopup();
    EXPECT_EQ(items, QStringList({"Page entière", "Largeur page", "10%", "25%", "50%", "75%", "100%", "150%", "200%",
                                  "300%", "500%", "700%", "1000%"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("(34%) page")); // the list does not change the text

    struct Typed {
        const char *text;
        int scale;
    } typed[] = {{"12.5", 125}, {"5", 10}, {"2000", 1000}, {"a7b5c", 75}};
    for (const Typed &t : typed) {
        typeScale(QString::fromUtf8(t.text));
        EXPECT_EQ(typedText, QString::fromUtf8(t.text).remove(QRegularExpression("[^0-9.]"))) << t.text;
        EXPECT_EQ(preview->ViewMode(), vmCustom) << t.text;
        EXPECT_EQ(preview->ViewScale(), t.scale) << t.text;
        EXPECT_TRUE(preview->hasFocus()) << t.text;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    typeScale(QString());
    ASSERT_EQ(dialogs.texts(), QStringList({QStringLiteral("Valeur d'échelle invalide")}));
    EXPECT_EQ(preview->ViewScale(), 75);
    EXPECT_EQ(box->currentText(), QStringLiteral("75%"));

    // Choosing: the two fitted modes, then a scale; Enter on a fitted mode's text keeps its scale.
    box->showPopup();
    emit box->activated(1);
    box->hidePopup();
    EXPECT_EQ(preview->ViewMode(), vmPageWidth);
    EXPECT_EQ(box->currentText(), QStringLiteral("Largeur page (33%)"));
    box->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(preview->ViewMode(), vmCustom);
    EXPECT_EQ(preview->ViewScale(), 33);
    box->showPopup();
    emit box->activated(0);
    EXPECT_EQ(preview->ViewMode(), vmWholePage);
    emit box->activated(8); // "200%"
    box->hidePopup();
    EXPECT_EQ(preview->ViewScale(), 200);

    // A box without a preview says so.
    TPreviewComboBox alone;
    EXPECT_EQ(alone.currentText(), QStringLiteral("non lié"));
}

TEST_F(PreviewFixture, StatusBarAndToolbar)
{
    EXPECT_EQ(status->partTexts(), QStringList({"Page 1 de 1", "(34%) page", ""}));
    EXPECT_EQ(status->partEdges(), QList<int>({100, 200, 400})); // the last part ends at the preview's width
    status->setPanels(pnScale);
    status->setUserText(QStringLiteral("Agenda"));
    EXPECT_EQ(status->partTexts(), QStringList({"(34%) page", "Agenda"}));
    EXPECT_EQ(status->partEdges(), QList<int>({100, 400}));
    // In page-width view the scale text is longer than its part's 100 pixels: the part grows.
    status->setPanels(pnPage | pnScale);
    preview->setViewMode(vmPageWidth);
    ASSERT_TRUE(status->partTexts().value(1).startsWith(QStringLiteral("Largeur page (")));
    for (const QLabel *part : status->findChildren<QLabel *>()) {
        if (!part->text().startsWith(QStringLiteral("Largeur page (")))
            continue;
        const int room = part->contentsRect().width() - 2 * part->indent();
        EXPECT_LE(part->fontMetrics().horizontalAdvance(part->text()), room) << part->text().toStdString();
    }
    EXPECT_EQ(status->partEdges().value(0), 100);
    EXPECT_GT(status->partEdges().value(1), 200);
    preview->setViewMode(vmWholePage);
    status->setPanels(pnScale);

    const QStringList hints{"Imprimer", "Dialogue imprimante", "Configurer l'imprimante", "Première page",
                            "Page précédente", "Page suivante", "Dernière page", "Page entière", "Largeur page",
                            "Zoom -", "Zoom +", "Actualiser", "Fermer"};
    for (int k = btnPrint; k < btnUser; ++k)
        EXPECT_EQ(toolbar->button(TButtonKind(k))->toolTip(), hints[k]);
    EXPECT_EQ(toolbar->scaleBox()->toolTip(), QStringLiteral("Voir mode et échelle"));

    // The agenda's buttons: Print, Printer setup, the scale box, Zoom − and Zoom +.
    toolbar->setButtons(buttonBit(btnPrint) | buttonBit(btnPrinterSetupDialog) | buttonBit(btnZoomOut) |
                        buttonBit(btnZoomIn));
    EXPECT_EQ(toolbar->button(btnPrint)->x(), 1);
    EXPECT_EQ(toolbar->button(btnPrinterSetupDialog)->x(), 42);
    EXPECT_EQ(toolbar->scaleBox()->x(), 85);
    EXPECT_EQ(toolbar->button(btnZoomOut)->x(), 212);
    EXPECT_EQ(toolbar->button(btnZoomIn)->x(), 253);
    EXPECT_TRUE(toolbar->button(btnPrint)->isVisibleTo(&host));
    EXPECT_FALSE(toolbar->button(btnFirstPage)->isVisibleTo(&host));

    // The scale box before a hidden button, and no scale box at all.
    const ToolbarArrangement hiddenPos = ArrangeToolbar(buttonBit(btnPrint) | buttonBit(btnZoomIn), true, btnZoomOut, 125);
    EXPECT_EQ(hiddenPos.scaleBoxLeft, 41 * (1 - 1) + 3);
    EXPECT_EQ(hiddenPos.buttonLeft[btnZoomIn], 41 * 1 + 1 + 129);
    const ToolbarArrangement noBox = ArrangeToolbar(kDefaultButtons, false, btnZoomOut, 125);
    EXPECT_EQ(noBox.scaleBoxLeft, -1);
    EXPECT_EQ(noBox.buttonLeft[btnZoomOut], 41 * 6 + 1);
    EXPECT_EQ(noBox.buttonLeft[btnPrintDialog], -1);

    // The print button prints the job.
    toolbar->button(btnPrint)->click();
    EXPECT_EQ(printer.documents.size(), 1);

    // An OnButtonClick that refuses stops every action, the user button's too; states still follow.
    int userClicks = 0;
    toolbar->OnUserButtonClick = [&](TPreviewToolbar *) { ++userClicks; };
    toolbar->OnButtonClick = [](TPreviewToolbar *, TButtonKind, bool &allow) { allow = false; };
    toolbar->ButtonClick(btnZoomIn);
    toolbar->ButtonClick(btnUser);
    toolbar->ButtonClick(btnPrint);
    EXPECT_EQ(preview->ViewMode(), vmWholePage);
    EXPECT_EQ(userClicks, 0);
    EXPECT_EQ(printer.documents.size(), 1);
    toolbar->OnButtonClick = nullptr;
    toolbar->ButtonClick(btnUser);
    EXPECT_EQ(userClicks, 1);
}

TEST_F(PreviewFixture, ThePageIsRenderedWithItsShadowAndDragScrolls)
{
    preview->setViewMode(vmPageWidth);
    QCoreApplication::processEvents();
    const QImage shot = preview->pagePanel()->grab().toImage();
    const QSize s = shot.size();
    ASSERT_EQ(s, QSize(366, 262));
    EXPECT_EQ(shot.pixelColor(s.width() / 2, s.height() / 2), QColor(Qt::red));    // the snapshot, centred
    EXPECT_EQ(shot.pixelColor(s.width() / 2, 4), QColor(Qt::white));               // the header band
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));                           // the frame
    EXPECT_EQ(shot.pixelColor(s.width() - 2, s.height() - 2), QColor(64, 64, 64)); // the shadow
    EXPECT_EQ(shot.pixelColor(s.width() - 2, 2), QColor(128, 128, 128));           // beside the shadow

    // Dragging moves the page with the mouse.
    preview->setViewMode(vmCustom);
    preview->setViewScale(100);
    preview->setDragScroll(true);
    QWidget *panel = preview->pagePanel();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeAllCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 160), panel->mapToGlobal(QPointF(150, 160)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    EXPECT_EQ(scroll().hPos, 50);
    EXPECT_EQ(scroll().vPos, 40);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(150, 160));
    EXPECT_NE(panel->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_TRUE(preview->hasFocus());
}

TEST_F(PreviewFixture, AJobDestroyedWhileItsPreviewShowsOrNoPrinter)
{
    ASSERT_TRUE(preview->pagePanel()->isVisible());
    EXPECT_EQ(job->previews(), QList<TCustomPreview *>({preview}));
    job.reset();
    EXPECT_EQ(preview->PrintJob(), nullptr);
    EXPECT_FALSE(preview->pagePanel()->isVisible());
    EXPECT_EQ(status->partTexts().value(0), QString()); // no page without a job
    // Nothing reaches the job that is gone.
    toolbar->ButtonClick(btnPrint);
    key(Qt::Key_PageDown);
    preview->Update();
    preview->repaint();
    EXPECT_TRUE(printer.documents.isEmpty());

    // Without a printer the preview shows only its grey background.
    printer.isAvailable = false;
    TControlPrintJob other(nullptr, &printer);
    preview->setPrintJob(&other);
    EXPECT_FALSE(preview->pagePanel()->isVisible());
    // A preview that goes first leaves the job's list.
    delete preview;
    EXPECT_TRUE(other.previews().isEmpty());
}

// ---------------------------------------------------------------- the preview window

namespace {
class PreviewWindowTest : public ::testing::Test {
protected:
    PreviewWindowTest()
    {
        area.resize(754, 493);
        job.setControl(&area);
        window.setPrintJob(&job);
        window.setViewMode(vmPageWidth);
        window.setCaption(QStringLiteral("Aperçu"));
    }
    // Shows the window and runs the check once it is up; the check ends by closing it.
    void show(const std::function<void(TPreviewForm *)> &check)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TPreviewForm *f = window.form();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
            check(f);
            ran = true;
        });
        window.ShowPreview();
        EXPECT_TRUE(ran);
        EXPECT_EQ(window.form(), nullptr);
    }
    FakePrinter printer;
    QWidget area;
    TControlPrintJob job{nullptr, &printer};
    TPreviewWindow window;
};
} // namespace

TEST_F(PreviewWindowTest, ShowsModallyWithItsSettingsAndEscapeClosesIt)
{
    int shown = 0, closed = 0;
    window.OnShow = [&](TPreviewWindow *) { ++shown; };
    window.OnClose = [&](TPreviewWindow *) { ++closed; };
    window.setColor(Qt::blue); // not given to a new window
    QPointer<TPreviewForm> first;
    show([&](TPreviewForm *f) {
        first = f;
        EXPECT_TRUE(f->isModal());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Aperçu"));
        EXPECT_EQ(f->size(), QSize(400, 500));
        EXPECT_EQ(f->preview()->PrintJob(), &job);
        EXPECT_EQ(f->preview()->ViewMode(), vmPageWidth);
        EXPECT_EQ(f->preview()->Color(), QColor(128, 128, 128));
        EXPECT_TRUE(f->preview()->DragScroll());
        EXPECT_EQ(f->statusBar()->partTexts().value(0), QStringLiteral("Page 1 de 1"));
        EXPECT_EQ(f->toolbar()->scaleBox()->currentText(), f->preview()->ScaleText());
        // Escape in the scale box closes the window and gives the preview the focus.
        f->toolbar()->scaleBox()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // released once the messages were handled
}

TEST_F(PreviewWindowTest, TheNextWindowOpensWhereAndAsLargeAsTheLastAndNeverMinimised)
{
    show([](TPreviewForm *f) {
        f->move(50, 60);
        f->resize(450, 520);
        QCoreApplication::processEvents();
        f->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        f->reject();
    });
    EXPECT_EQ(window.WindowLeft(), 50);
    EXPECT_EQ(window.WindowTop(), 60);
    EXPECT_EQ(window.WindowWidth(), 450);
    EXPECT_EQ(window.WindowHeight(), 520);
    EXPECT_EQ(window.WindowState(), Qt::WindowNoState);
    show([](TPreviewForm *f) {
        EXPECT_EQ(f->pos(), QPoint(50, 60));
        EXPECT_EQ(f->size(), QSize(450, 520));
        EXPECT_FALSE(f->windowState() & Qt::WindowMinimized);
        f->toolbar()->ButtonClick(btnClose); // closes the window that owns the toolbar
    });
}
