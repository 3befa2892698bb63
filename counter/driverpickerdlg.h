#pragma once

#include <QDialog>

class QListWidget;

// The driver picker "选择司机": a borderless pop-up on top, beside the caller's driver button,
// listing every driver with a check box. The caller stays usable while it is shown.
class Tfrmchosemotorman : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmchosemotorman(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // Places the pop-up 25 pixels below the button's top edge and 5 pixels right of its right
    // edge, in screen terms; the caller calls it again when it moves.
    void placeBeside(const QWidget *button);
    // 确定保存: hands the checked names back as a plate list and closes.
    void choosedrivers();
    // The checked names in list order, each followed by "/" (empty when none is checked).
    QString checkedDrivers() const;

signals:
    void driversChosen(const QString &drivers);

private:
    QListWidget *m_list;
};
