#pragma once

#include "accounts.h"
#include "report/report.h"

#include <QDialog>
#include <QHash>

class DateField;
class QLabel;
class QLineEdit;
class QPushButton;
class StatChart;

// 账目统计: the eighteen figures of today, this week, this month or a chosen period
// ("今日账目", "本周账目", "本月账目", "历史账目"), as fields, as a chart and on one printed page.
// Nothing is computed until 开始统计; a run that fails shows and prints no figure.
class Tfrmaccount : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmaccount(QWidget *parent = nullptr, const QString &command = QStringLiteral("历史账目"));

    QString command() const { return m_command; }
    // The period of the next run; none means all history.
    Period period() const;
    // "开始统计"; false when the sums failed (after the message).
    bool accountstatistics();
    // "统计范围：" of the printout: the period of the figures shown (that of the last run, or
    // before any run the one chosen now); "所有历史记录" unless both dates were filled.
    QString rangeText() const;
    // The one-page report from the figures on screen.
    ReportDocument report() const;
    // "打印报表"
    void printaccounts();

    // The field showing a figure, by its caption ("租金总计").
    QLineEdit *figureField(const QString &caption) const { return m_fields.value(caption); }
    StatChart *chart() const { return m_chart; }

    // The captions in the order of the printed page (three a row).
    static QStringList printOrder();

private:
    void buildForm();
    void showFigures(const AccountFigures &figures);
    void clearFigures(const QString &text);
    QString rangeOf(const Period &period) const;

    QString m_command;
    DayRange m_fixed;
    QHash<QString, QLineEdit *> m_fields;
    QStringList m_periodParts;
    QLabel *m_periodText = nullptr;
    DateField *m_start = nullptr;
    DateField *m_end = nullptr;
    StatChart *m_chart = nullptr;
    bool m_failed = false;
    std::optional<QString> m_shownRange; // the range of the figures shown, once computed
};
