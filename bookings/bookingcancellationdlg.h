#pragma once

#include <QDialog>
#include <QHash>

class CustomerBox;
class QComboBox;
class QLabel;
class QPushButton;
class VehicleListPanel;

// Pre-lease cancellation "预租撤消": shows one booking and cancels it.
class Tfrmbleasecancel : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmbleasecancel(QWidget *parent = nullptr);

    // The button beside "预租编号": shows the booking; false when there is none.
    bool showbooking(const QString &number);
    // "确定": asks, cancels the shown booking; true when cancelled.
    bool cancelbooking();
    // "重置": empties the form and forgets the booking.
    void clearcancel();

    QString currentBooking() const { return m_current; }
    VehicleListPanel *vehicleList() const { return m_vehicles; }
    CustomerBox *customerBox() const { return m_customerBox; }
    // The shown text of a 租赁信息 item ("客户类型", "租赁模式", "已交押金", …).
    QString termText(const QString &caption) const;

signals:
    // A booking was cancelled, so that a list behind reloads.
    void cancelled(const QString &number);

private:
    void fillNumbers();

    QComboBox *m_number;
    QPushButton *m_show;
    CustomerBox *m_customerBox;
    VehicleListPanel *m_vehicles;
    QHash<QString, QLabel *> m_terms;
    QPushButton *m_ok;
    QPushButton *m_reset;
    QPushButton *m_exit;
    QString m_current;
};
