#pragma once

#include "listform.h"

#include <QDialog>
#include <optional>

class DateField;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// 额外收支: enters one extra income or expense after another.
class Tfrmothermoney : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmothermoney(QWidget *parent = nullptr);

    // "确性": checks and stores the entry, then asks whether to go on; true when stored.
    bool saveothermoney();
    // Refills the remark pick list from the preset remarks.
    void fillRemarks();
    // "预制收支备注信息"
    void editPresetRemarks();

private:
    QRadioButton *m_expense;
    QRadioButton *m_income;
    QComboBox *m_vehicle;
    QLineEdit *m_amount;
    DateField *m_date;
    QLineEdit *m_handler;
    QComboBox *m_remark;
};

// 预制收支备注信息: the preset remarks edited in place; stored when the editor closes.
class Tfrmsoi : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmsoi(QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QStringList remarks() const;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *m_table;
    std::optional<QStringList> m_loaded; // the remarks as read; none when they could not be

};

// 额外收支记录: the entries, newest first. As 额外收支查询 it offers no 添加 and no 删除.
class Tfrmothermoneylist : public ListForm
{
    Q_OBJECT
public:
    enum Use { Manage, Query };
    explicit Tfrmothermoneylist(QWidget *parent = nullptr, Use use = Manage);

    ReportDocument report() const;

protected:
    void addRecord() override;
    void editRecord() override {}
    void printRecords() override;
};
