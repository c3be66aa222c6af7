#include "accessories/ConverterForm.h"
#include "accessories/InfoForm.h"
#include "shell/ApplicationSetup.h"
#include "shell/MainWindow.h"
#include "shell/SummaryWindow.h"
#include "viewer/ErrorsForm.h"

#include "FakeDialogs.h"
#include "FakeErrorsSource.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace mapvet;

namespace {

/** Whether the application's display name was set, rather than following its name. */
bool displayNameIsSet()
{
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + QStringLiteral(" probe"));
    const bool set
        = QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name);
    return set;
}

/**
 * The title the window system gets for a window: Qt's desktop platforms append the display
 * name, once one is set, to every title that does not already end with it.
 */
QString titleTheWindowSystemGets(const QWindow *window)
{
    const QString title = window->title();
    const QString displayName = QGuiApplication::applicationDisplayName();
    if (!displayNameIsSet() || title.endsWith(displayName))
        return title;
    return title + QStringLiteral(" \u2014 ") + displayName;
}

using WindowMaker = std::function<QWidget *(QWidget *mainWindow)>;

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

/** What the program sets up at start, as its windows show it. */
class TestApplicationSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titlesReachTheWindowSystemAsSet_data();
    void titlesReachTheWindowSystemAsSet();

private:
    test::FakeDialogs m_dialogs;
    /** No run: the errors window shows an empty picture box. */
    test::FakeErrorsSource m_source;
};

void TestApplicationSetup::initTestCase()
{
    m_source.released = true;
    setUpApplication();
}

void TestApplicationSetup::titlesReachTheWindowSystemAsSet_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << WindowMaker([](QWidget *main) { return main; })
                                 << QStringLiteral("Mapvet Checker");
    QTest::newRow("errors window")
        << WindowMaker([this](QWidget *main) { return TErrorsForm::open(m_source, main); })
        << QStringLiteral("Mapvet Checker - Errors");
    QTest::newRow("about window") << WindowMaker([](QWidget *main) { return new TInfoForm(main); })
                                  << QStringLiteral("Mapvet Checker - About program");
    QTest::newRow("converter") << WindowMaker([](QWidget *main) { return new TForm2(main); })
                               << QStringLiteral("Mapvet Checker - Unit Convertor");
    QTest::newRow("summary") << WindowMaker([](QWidget *main) {
        return new SummaryWindow(std::vector<SummaryRow> {}, main);
    }) << QStringLiteral("Mapvet Checker - Summary");
}

void TestApplicationSetup::titlesReachTheWindowSystemAsSet()
{
    QFETCH(WindowMaker, make);
    QFETCH(QString, title);
    TForm1 mainWindow;
    mainWindow.show();
    const QPointer<QWidget> window = make(&mainWindow);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QCOMPARE(titleTheWindowSystemGets(window->windowHandle()), title);

    if (window != &mainWindow)
        delete window.data();
}

QTEST_MAIN(TestApplicationSetup)
#include "tst_applicationsetup.moc"
