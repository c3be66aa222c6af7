/*
 * Drives the converter window TForm2 through its real controls with QtTest. Before each test, init
 * shows a fresh window and finds its Edit1, Edit2 and GO children; cleanup deletes it. type puts
 * the triple into Edit1, and trigger asks for the conversion by mouse or key. ModalBoxAnswerer
 * records and presses Enter on every message box, so a test sees which boxes came up without
 * blocking on them. Data-driven tests pair an input and a trigger with either the number shown in
 * Edit2 or the box expected.
 */
#include "accessories/ConverterForm.h"

#include "ModalBoxAnswerer.h"
#include "ModalRun.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace mapvet;
using mapvet::test::ModalBoxAnswerer;
using mapvet::test::ModalRun;
using mapvet::test::runModalOverOwner;

/** How a test asks for a conversion. */
enum class Trigger { ClickConvert, ReturnInEdit1, KeypadEnterInEdit1, ReturnOnFocusedConvert };
// Lets Trigger serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Trigger)

/** The converter driven through its real controls. */
class TestConverterForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensReadyForTyping();
    void convertsTypedTriple_data();
    void convertsTypedTriple();
    void reportsBadInputInBoxes_data();
    void reportsBadInputInBoxes();
    void enterInResultFieldDoesNothing();
    void runsModallyOverOwnerAndIsDestroyed();

private:
    void type(const QString &text);
    void trigger(Trigger how);

    // The form is owned by the test; the three controls belong to the form and die with it in
    // cleanup, so init finds them again each time.
    TForm2 *m_form = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QPushButton *m_go = nullptr;
};

void TestConverterForm::init()
{
    m_form = new TForm2;
    m_form->show();
    // Focus checks and key clicks need the window active; a failed QVERIFY ends init and fails the
    // test.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_edit1 = m_form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    m_edit2 = m_form->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    m_go = m_form->findChild<QPushButton *>(QStringLiteral("GO"));
    QVERIFY(m_edit1 && m_edit2 && m_go);
}

void TestConverterForm::cleanup()
{
    delete m_form;
}

void TestConverterForm::type(const QString &text)
{
    m_edit1->setFocus();
    m_edit1->clear();
    QTest::keyClicks(m_edit1, text);
}

void TestConverterForm::trigger(Trigger how)
{
    switch (how) {
    case Trigger::ClickConvert:
        QTest::mouseClick(m_go, Qt::LeftButton);
        break;
    case Trigger::ReturnInEdit1:
        QTest::keyClick(m_edit1, Qt::Key_Return);
        break;
    case Trigger::KeypadEnterInEdit1:
        QTest::keyClick(m_edit1, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Trigger::ReturnOnFocusedConvert:
        // GO is neither default nor auto-default, so Return reaches it only when it holds focus
        // itself.
        m_go->setFocus();
        QTest::keyClick(m_go, Qt::Key_Return);
        break;
    }
}

void TestConverterForm::opensReadyForTyping()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Mapvet Checker - Unit Convertor"));
    QCOMPARE(m_form->size(), QSize(272, 45));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(QApplication::focusWidget(), m_edit1);
    QVERIFY(m_edit2->isReadOnly());
    // Neither flag is set, so the conversion on Return in Edit1 cannot come from a default button.
    QVERIFY(!m_go->isDefault() && !m_go->autoDefault());
    QTest::keyClick(m_edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_edit2);
    QTest::keyClick(m_edit2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_go);
}

void TestConverterForm::convertsTypedTriple_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Trigger>("how");
    QTest::addColumn<QString>("expected");

    // Red is the low byte and blue the high one: 100 + 123*256 + 80*65536 = 100 + 31488 + 5242880
    // = 5274468.
    QTest::newRow("click") << "100,123,80" << Trigger::ClickConvert << "5274468";
    QTest::newRow("Return in Edit1") << "100, 123, 80" << Trigger::ReturnInEdit1 << "5274468";
    QTest::newRow("keypad Enter in Edit1")
        << "255,255,255" << Trigger::KeypadEnterInEdit1 << "16777215";
    // Each component keeps only its low 8 bits: 300 gives 300 & 0xFF = 44, and -1 below gives 255.
    QTest::newRow("Return on focused button")
        << "300,0,0" << Trigger::ReturnOnFocusedConvert << "44";
    QTest::newRow("negative red") << "-1,0,0" << Trigger::ClickConvert << "255";
    QTest::newRow("fourth field ignored") << "100,123,80,7" << Trigger::ReturnInEdit1 << "5274468";
}

void TestConverterForm::convertsTypedTriple()
{
    QFETCH(QString, input);
    QFETCH(Trigger, how);
    QFETCH(QString, expected);
    // Created before typing so that any box a conversion opens is caught; a correct conversion
    // must open none.
    ModalBoxAnswerer answerer;
    QSignalSpy returnPressed(m_edit1, &QLineEdit::returnPressed);

    type(input);
    trigger(how);

    QCOMPARE(m_edit2->text(), expected);
    QCOMPARE(answerer.boxes.size(), 0);
    // Enter converts without swallowing the key: the field still sees it.
    const bool enterInEdit1 = how == Trigger::ReturnInEdit1 || how == Trigger::KeypadEnterInEdit1;
    QCOMPARE(returnPressed.count(), enterInEdit1 ? 1 : 0);
}

void TestConverterForm::reportsBadInputInBoxes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Trigger>("how");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QMessageBox::Icon>("expectedIcon");

    const QString malformed
        = QStringLiteral("Nesprávně zadaná hodnota barev. Příklad : 100,123,80");
    // Shape errors (empty text, missing or empty field, spaces for commas) give the same
    // Information box.
    QTest::newRow("empty") << "" << Trigger::ClickConvert << malformed << QMessageBox::Information;
    QTest::newRow("two fields") << "100,123" << Trigger::ReturnInEdit1 << malformed
                                << QMessageBox::Information;
    QTest::newRow("empty field") << "100,,80" << Trigger::ClickConvert << malformed
                                 << QMessageBox::Information;
    QTest::newRow("spaces for commas")
        << "100 123 80" << Trigger::ReturnInEdit1 << malformed << QMessageBox::Information;
    // A field that is no integer gives a Critical box naming that field instead of the shape
    // message.
    QTest::newRow("not an integer")
        << "100,abc,80" << Trigger::ReturnInEdit1 << "'abc' is not a valid integer value"
        << QMessageBox::Critical;
}

void TestConverterForm::reportsBadInputInBoxes()
{
    QFETCH(QString, input);
    QFETCH(Trigger, how);
    QFETCH(QString, expectedText);
    QFETCH(QMessageBox::Icon, expectedIcon);
    // A good conversion first shows 65536, so the check below proves a refused input leaves the
    // last result standing.
    type(QStringLiteral("0,0,1"));
    trigger(Trigger::ClickConvert);
    QCOMPARE(m_edit2->text(), QStringLiteral("65536"));

    // Made after the good conversion, so only the bad input's box is counted.
    ModalBoxAnswerer answerer;
    type(input);
    trigger(how);

    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes.first().title, QStringLiteral("Mapvet Checker"));
    QCOMPARE(answerer.boxes.first().text, expectedText);
    QCOMPARE(answerer.boxes.first().icon, expectedIcon);
    QCOMPARE(m_edit2->text(), QStringLiteral("65536"));
    QVERIFY(m_form->isVisible());
}

void TestConverterForm::enterInResultFieldDoesNothing()
{
    type(QStringLiteral("1,2,3"));
    trigger(Trigger::ClickConvert);
    const QString shown = m_edit2->text();
    // New text is typed but not converted, so a conversion from Return in Edit2 would show a
    // different number.
    type(QStringLiteral("4,5,6"));
    ModalBoxAnswerer answerer;

    m_edit2->setFocus();
    QTest::keyClick(m_edit2, Qt::Key_Return);
    // Escape in the result field must leave the window open, as the last check confirms.
    QTest::keyClick(m_edit2, Qt::Key_Escape);

    QCOMPARE(m_edit2->text(), shown);
    QCOMPARE(answerer.boxes.size(), 0);
    QVERIFY(m_form->isVisible());
}

void TestConverterForm::runsModallyOverOwnerAndIsDestroyed()
{
    // The window is closed only after Escape, so the run also records whether Escape alone left it
    // open.
    const ModalRun run = runModalOverOwner<TForm2>([](TForm2 *form) { form->close(); });

    QVERIFY(run.ownedAndModal);
    QVERIFY(run.openAfterEscape);
    QVERIFY(run.destroyed);
}

// QTEST_MAIN makes the QApplication and runs each slot; the moc include is needed since the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestConverterForm)
#include "tst_converterform.moc"
