#pragma once

#include <QDialog>

class ConditionSettings;
class QCheckBox;
class QLineEdit;

// The violation deposit setting "设置为违章押金": whether settlement takes a violation deposit
// (SYS PFLAG) and how much per vehicle (SYS PFM); beside them, after how many days an open
// deposit without a violation is marked "可退还" in the deposit list (SYS PFDAYS, 30 by default).
class TfrmSet_PF : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSet_PF(QWidget *parent = nullptr);

    // 确定: writes both keys, reports success and closes.
    void savesetting();

private:
    QCheckBox *m_enabled;
    QLineEdit *m_amount;
    QLineEdit *m_days;
    ConditionSettings *m_condition;
};
