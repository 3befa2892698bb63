#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

enum class NumberKind { Customer, Member };

// What tells walk-in customers and members apart. Both are kept alike (one list form, one
// entry form); this describes the table, the number, the renter type their rentals and
// bookings carry, and the words their forms use.
struct PersonKind
{
    // The checks of the entry form, run in the order each save button lists them.
    enum Check { NumberGiven, NumberAbsent, Name, Birthday, Registered, Document, DocumentNumber, Phone };

    QString table;        // 客户档案 / 会员档案
    QString numberColumn; // 客户编号 / 会员编号
    QString renterType;   // 客户类型 of their rentals and bookings: 普通 / 会员
    NumberKind numberKind = NumberKind::Customer;
    QString word;         // 客户 / 会员, as in "…的客户转入黑名单么？"
    bool convertsToMember = false; // the list offers 转为会员 (customers)
    bool writesCard = false;       // the entry form offers 写卡[F2] (members)

    // List form.
    QString listCaption;
    QString bandCaption;
    QString excelTitle;
    QString printTitle;
    QString printType;        // the fixed text printed under "类   型"
    QStringList searchLeftOut;
    QString rentalsBlockText;
    QString bookingsBlockText;

    // Entry form.
    QString appendCaption;
    QString editCaption;
    QString groupCaption;
    QString photoCaption;
    QHash<Check, QString> messages;
    QList<Check> continueChecks; // 保存继续
    QList<Check> exitChecks;     // 保存退出 / 保存

    // The grid's columns in their order; the list is ordered by the number.
    QString listStatement() const;
    // The same list in the order rows were stored, shown after an entry form stores.
    QString storedOrderStatement() const;
    QString blacklistQuestion(const QString &number) const;
    QString liftQuestion(const QString &number) const;

    static const PersonKind &customer();
    static const PersonKind &member();
};
