#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The reminder settings "提醒设置": the two thresholds in days and whether each reminder shows
// itself at start (section WARN of the configuration).
class Tfrmwarnset : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmwarnset(QWidget *parent = nullptr);

    // "保存退出": writes the four values and closes; false, the form open, when a day field is
    // no whole number or the configuration cannot be written.
    bool savewarnsettings();

private:
    QLineEdit *m_rentalDays;
    QCheckBox *m_rentalAtStart;
    QLineEdit *m_inspectionDays;
    QCheckBox *m_inspectionAtStart;
};
