#pragma once

#include <QDialog>
#include <optional>
#include <QStringList>

class QTableWidget;
class QPushButton;

// "编辑": the deduction reasons, edited in place: Down on the last row adds a row, Del removes
// the current one, a click edits. "编辑完成" stores the list; "取消" drops the changes.
class Tfrmaddreasons : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmaddreasons(QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QStringList reasons() const;
    // "编辑完成": true when stored.
    bool finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendRow(const QString &text);

    QTableWidget *m_grid;
    std::optional<QStringList> m_loaded; // the reasons as read; none when they could not be
    QPushButton *m_finish;
    QPushButton *m_cancel;
};
