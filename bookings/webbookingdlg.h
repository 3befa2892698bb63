#pragma once

#include "listform.h"

#include <QDialog>

class QLineEdit;

// "拒绝" of a web request: the reason the customer reads on the look-up page.
class Tfrmwebrefusal : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmwebrefusal(QWidget *parent = nullptr);
    QLineEdit *reasonField() const { return m_reason; }
    QString reason() const;

private:
    QLineEdit *m_reason;
};

// The booking page's requests "网上预订", newest first: "确认" opens the pre-lease form filled
// from the request, and storing that booking confirms it; "拒绝" refuses it with a reason;
// "取消" withdraws it when the customer called it off.
class Tfrmwebbooking : public ListForm
{
    Q_OBJECT
public:
    explicit Tfrmwebbooking(QWidget *parent = nullptr);

    void confirmrequest();
    void refuserequest();
    void cancelrequest();

signals:
    // A request was decided, so that the pending count is read again.
    void decided();

private:
    // The current row's number when it is still pending; tells the operator otherwise.
    QString pendingNumber();
    // The list again, and the main window told.
    void showDecision();
};
