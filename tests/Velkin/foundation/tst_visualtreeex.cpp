#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "Velkin/foundation/VisualTreeEx.h"

// root
//   label "title"
//   panel "panel"
//     button "ok"
//       label "ok"        (deeper label of the same name)
//     label "ok"
//   button "ok"           (second branch, same name)
class TestVisualTreeEx : public QObject
{
    Q_OBJECT

    QWidget m_root;
    QLabel *m_title = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_okInPanel = nullptr;
    QLabel *m_okLabelInButton = nullptr;
    QLabel *m_okLabel = nullptr;
    QPushButton *m_okOnRoot = nullptr;

    template<typename T> static T *named(QWidget *parent, const QString &name)
    {
        auto *w = new T(parent);
        w->setObjectName(name);
        return w;
    }

private slots:
    void initTestCase()
    {
        new QVBoxLayout(&m_root); // a non-widget child is not part of the tree
        m_title = named<QLabel>(&m_root, "title");
        m_panel = named<QWidget>(&m_root, "panel");
        m_okInPanel = named<QPushButton>(m_panel, "ok");
        m_okLabelInButton = named<QLabel>(m_okInPanel, "ok");
        m_okLabel = named<QLabel>(m_panel, "ok");
        m_okOnRoot = named<QPushButton>(&m_root, "ok");
    }

    void findByName()
    {
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QPushButton>(&m_root, "ok"), m_okInPanel);
        // The name matches the button first, but the type does not: its subtree
        // is still searched, and the label inside it comes first in pre-order.
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QLabel>(&m_root, "ok"), m_okLabelInButton);
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QLabel>(&m_root, QString()), m_title);
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QWidget>(&m_root, "panel"), m_panel);
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QScrollArea>(&m_root, QString()), nullptr);
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QLabel>(&m_root, "none"), nullptr);
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QLabel>(nullptr, "ok"), nullptr);
        // Names compare exactly.
        QCOMPARE(VisualTreeEx::FindVisualChildByName<QLabel>(&m_root, "Title"), nullptr);
    }

    void findChildrenInPreOrder()
    {
        QList<QLabel *> labels;
        VisualTreeEx::FindChildren(labels, &m_root);
        QCOMPARE(labels, (QList<QLabel *>{m_title, m_okLabelInButton, m_okLabel}));
        QList<QPushButton *> buttons{nullptr};
        VisualTreeEx::FindChildren(buttons, &m_root); // appends
        QCOMPARE(buttons, (QList<QPushButton *>{nullptr, m_okInPanel, m_okOnRoot}));
    }
};

QTEST_MAIN(TestVisualTreeEx)
#include "tst_visualtreeex.moc"
