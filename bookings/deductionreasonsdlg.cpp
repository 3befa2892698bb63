/*
 * Edits the list of deduction reasons in a one-column table and writes it back as a whole. The
 * constructor loads the reasons and keeps a copy as read; the key filter adds and removes rows in
 * the table alone, and finish passes the copy and the edited list to the store together. Until
 * then nothing is saved, so cancelling needs no undo.
 */
#include "deductionreasonsdlg.h"
#include "formparts.h"
#include "messages.h"
#include "violationdeposits.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using FormParts::named;

Tfrmaddreasons::Tfrmaddreasons(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmaddreasons"));
    setWindowTitle(QStringLiteral("编辑"));
    m_grid = named(new QTableWidget(0, 1, this), QStringLiteral("reasonGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("扣除原因")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter sees Down and Del before the table does, which would otherwise use Down for
    // moving the cell.
    m_grid->installEventFilter(this);
    const Result<QStringList> loaded = ViolationDeposits::reasons();
    if (loaded) {
        m_loaded = loaded.value();
        for (const QString &reason : loaded.value())
            appendRow(reason);
    }
    auto *hint = new QLabel(QStringLiteral("备注:down键:添加  Del键:删除  鼠标单击:修改"), this);
    m_finish = named(new QPushButton(QStringLiteral("编辑完成"), this), QStringLiteral("finishButton"));
    m_finish->setDefault(true);
    m_cancel = FormParts::commandButton(QStringLiteral("取消"), QStringLiteral("cancelButton"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(m_finish);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(m_finish, &QPushButton::clicked, this, &Tfrmaddreasons::finish);
    if (!loaded) {
        // Nothing to edit: a list that could not be read is never written back.
        Messages::error(loaded.message());
        m_finish->setEnabled(false);
    }
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmaddreasons::appendRow(const QString &text)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setItem(row, 0, new QTableWidgetItem(text));
}

// Blank rows are left out and the rest trimmed, so a row added with Down and never filled does no
// harm: " a ", "" and "b" give "a" and "b".
QStringList Tfrmaddreasons::reasons() const
{
    QStringList list;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (const QTableWidgetItem *item = m_grid->item(row, 0); item && !item->text().trimmed().isEmpty())
            list << item->text().trimmed();
    return list;
}

bool Tfrmaddreasons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = m_grid->currentRow();
        // On an earlier row Down keeps its usual meaning. A row of -1 means no current cell, as in
        // an empty table, and then Down adds the first row.
        if (key == Qt::Key_Down && (row < 0 || row == m_grid->rowCount() - 1)) {
            appendRow(QString());
            m_grid->setCurrentCell(m_grid->rowCount() - 1, 0);
            m_grid->editItem(m_grid->item(m_grid->rowCount() - 1, 0));
            return true;
        }
        if (key == Qt::Key_Delete && row >= 0) {
            m_grid->removeRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Tfrmaddreasons::finish()
{
    // finish is public and can be called without the button, so the disabled state is tested here
    // as well.
    if (!m_finish->isEnabled())
        return false;
    // A cell still being edited counts as typed.
    if (QWidget *editor = m_grid->focusWidget(); editor && editor != m_grid)
        m_grid->setFocus();
    if (!m_loaded)
        return false;
    // The list as read goes along with the new one, so the store receives both states. On failure
    // the dialog stays open with the edits intact.
    const Outcome stored = ViolationDeposits::savereasons(*m_loaded, reasons());
    if (!stored) {
        Messages::error(stored.message());
        return false;
    }
    accept();
    return true;
}
