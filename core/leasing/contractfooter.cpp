/*
 * Loads and stores the lessor's details in the row of 租赁合同 with the lowest ID. save() reads that
 * row, notes old and new values for the operation log, then updates it or inserts a first one, all
 * under one guard.
 */
#include "contractfooter.h"
#include "operationlog.h"
#include "session.h"
#include "transaction.h"

#include <QSqlQuery>

ContractFooter ContractFooter::read()
{
    ContractFooter footer;
    QSqlQuery query(Session::db());
    // A failed query leaves the fields empty, just as an empty table does.
    if (query.exec(QStringLiteral("select 出租方, 地址, 邮编, 电话, 传真, 授权代表 from 租赁合同 order by ID limit 1")) && query.next()) {
        footer.lessor = query.value(0).toString();
        footer.address = query.value(1).toString();
        footer.postcode = query.value(2).toString();
        footer.phone = query.value(3).toString();
        footer.fax = query.value(4).toString();
        footer.representative = query.value(5).toString();
    }
    return footer;
}

Outcome ContractFooter::save() const
{
    return Transaction::run(QStringLiteral("数据库发生异常，造成存储失败！"), [&](Transaction &t) {
        QSqlQuery &first = t.exec(QStringLiteral("select ID, 出租方, 地址, 邮编, 电话, 传真, 授权代表 from 租赁合同 order by ID limit 1"));
        const bool found = first.next();
        // An invalid key means there is no row yet; it selects the insert below.
        const QVariant key = found ? first.value(0) : QVariant();
        const QStringList captions{QStringLiteral("出租方"), QStringLiteral("地址"), QStringLiteral("邮编"),
                                   QStringLiteral("电话"), QStringLiteral("传真"), QStringLiteral("授权代表")};
        const QStringList after{lessor, address, postcode, phone, fax, representative};
        OperationLog::Content content;
        // Captions, selected columns and new values must keep one order, the columns shifted by
        // one for ID: i = 3 pairs 电话 with column 4 and phone.
        for (int i = 0; i < captions.size(); ++i)
            content.change(captions.at(i), found ? first.value(i + 1).toString() : QString(), after.at(i));
        // The old values are already copied into content, so the read can end before the row is
        // written.
        first.finish();
        QSqlQuery &write = t.prepare(
            key.isValid() ? QStringLiteral("update 租赁合同 set 出租方 = :lessor, 地址 = :address, 邮编 = :postcode, 电话 = :phone, "
                                           "传真 = :fax, 授权代表 = :representative where ID = :id")
                          : QStringLiteral("insert into 租赁合同 (出租方, 地址, 邮编, 电话, 传真, 授权代表) "
                                           "values (:lessor, :address, :postcode, :phone, :fax, :representative)"));
        // Only the update text has :id.
        if (key.isValid())
            write.bindValue(QStringLiteral(":id"), key);
        write.bindValue(QStringLiteral(":lessor"), lessor);
        write.bindValue(QStringLiteral(":address"), address);
        write.bindValue(QStringLiteral(":postcode"), postcode);
        write.bindValue(QStringLiteral(":phone"), phone);
        write.bindValue(QStringLiteral(":fax"), fax);
        write.bindValue(QStringLiteral(":representative"), representative);
        t.exec(write);
        // Logged through the same guard, so a Refusal thrown here undoes the row as well.
        OperationLog::append(t, QStringLiteral("合同设置"), QString(), content);
    });
}
