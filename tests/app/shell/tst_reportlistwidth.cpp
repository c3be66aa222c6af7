#include "check/ReportList.h"
#include "shell/ReportListModel.h"
#include "shell/ReportListView.h"

#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <string>

using namespace mapvet;

/** How far a report list view lets its lines scroll sideways: as wide as the lines shown. */
class TestReportListWidth : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void widensForLinesAsTheyComeIntoView();
    void measuresTheLinesOfAClearedListAfresh();

private:
    void append(int count, std::size_t width);
    int sideways() const { return m_view->horizontalScrollBar()->maximum(); }

    std::unique_ptr<ReportList> m_list;
    std::unique_ptr<ReportListModel> m_model;
    std::unique_ptr<ReportListView> m_view;
};

void TestReportListWidth::init()
{
    m_list = std::make_unique<ReportList>();
    m_model = std::make_unique<ReportListModel>(*m_list);
    m_view = std::make_unique<ReportListView>();
    m_view->setModel(m_model.get());
    m_view->resize(300, 120);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestReportListWidth::cleanup()
{
    m_view.reset();
    m_model.reset();
    m_list.reset();
}

void TestReportListWidth::append(int count, std::size_t width)
{
    m_list->beginUpdate();
    for (int i = 0; i < count; ++i)
        m_list->appendText(std::string(width, 'W'));
    m_list->endUpdate();
}

void TestReportListWidth::widensForLinesAsTheyComeIntoView()
{
    append(3, 5);
    QCOMPARE(sideways(), 0);

    // Below the view: not measured until scrolled to.
    append(100, 5);
    append(1, 200);
    QCOMPARE(sideways(), 0);
    m_view->scrollToBottom();
    const int wide = sideways();
    QVERIFY(wide > 0);

    // Back at the top, and on as the list grows after a row already seen: the range stays.
    m_view->verticalScrollBar()->setValue(0);
    append(1, 5);
    m_view->scrollToBottom();
    QCOMPARE(sideways(), wide);
    append(1, 400);
    m_view->scrollToBottom();
    QVERIFY(sideways() > wide);
}

void TestReportListWidth::measuresTheLinesOfAClearedListAfresh()
{
    append(3, 300);
    const int wide = sideways();
    QVERIFY(wide > 0);

    m_list->clear();
    append(3, 5);
    QCOMPARE(sideways(), 0);
    m_list->clear();
    append(3, 600);
    QVERIFY(sideways() > wide);
}

QTEST_MAIN(TestReportListWidth)
#include "tst_reportlistwidth.moc"
