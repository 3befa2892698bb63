#pragma once

#include <QDialog>

class QRadioButton;

// The card reader's serial port (PORT COMPOST), used from the next login on.
class Tfrmsetcard : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmsetcard(QWidget *parent = nullptr);

    // The checked port, 1 to 4.
    int checkedPort() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    QList<QRadioButton *> m_ports;
};
