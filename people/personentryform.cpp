/*
 * Builds the entry dialog for one kind of person from its PersonKind and guards what gets saved.
 * Inputs are tied to table columns through binder(), so loading and storing run over those
 * bindings instead of code per field. For a new row prepareNew() supplies the defaults and a
 * proposed number. validate() then tests the fields, the number and the blacklist, using passes()
 * for the test and fieldOf() for the input to return to. store() repeats none of these tests, so
 * it has to come after validate(). The kind is kept by reference and must outlive the form.
 */
#include "formhelpers.h"
#include "sqlstatement.h"
#include "personentryform.h"
#include "datefield.h"
#include "fieldgrid.h"
#include "genderchoice.h"
#include "helpers.h"
#include "inifile.h"
#include "membercard.h"
#include "messages.h"
#include "personrecords.h"
#include "photobox.h"
#include "error.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PersonEntryForm::PersonEntryForm(const PersonKind &kind, QWidget *parent)
    : EntryForm(kind.table, QStringLiteral("ID"), parent), m_kind(kind)
{
    setWindowTitle(kind.appendCaption);
    m_storeFailedText = QStringLiteral("数据库发生异常，存储失败！");

    auto *group = new QGroupBox(kind.groupCaption, this);
    FieldGrid grid(group, binder());
    // The button is created before the number line because addLine() takes it as an argument. For
    // a kind that writes no card, m_writeCard stays null and is passed on as null.
    if (kind.writesCard) {
        m_writeCard = new QPushButton(QStringLiteral("写卡[F2]"));
        m_writeCard->setObjectName(QStringLiteral("btnWriteCard"));
        // In a dialog an auto-default button can be pressed by Enter, which here would start a
        // card write while the operator is only typing.
        m_writeCard->setAutoDefault(false);
        m_writeCard->setShortcut(QKeySequence(Qt::Key_F2));
        connect(m_writeCard, &QPushButton::clicked, this, &PersonEntryForm::writeCard);
    }
    m_number = grid.addLine(kind.numberColumn, kind.numberColumn, false, m_writeCard);
    m_name = grid.addLine(QStringLiteral("姓    名"), QStringLiteral("姓名"));
    m_gender = new GenderChoice(group);
    grid.add(QStringLiteral("性    别"), m_gender);
    // GenderChoice is added as a finished widget, so its column gets a getter and a setter by
    // hand.
    binder().bind(QStringLiteral("性别"), [this] { return QVariant(m_gender->value()); },
                  [this](const QVariant &v) { m_gender->setValue(v.toString()); });
    m_birthday = grid.addDate(QStringLiteral("生    日"), QStringLiteral("生日"));
    m_document = grid.addPick(QStringLiteral("证    件"), QStringLiteral("证件"),
                              {QStringLiteral("身份证"), QStringLiteral("驾驶证"), QStringLiteral("军官证")});
    m_documentNumber = grid.addLine(QStringLiteral("证件号码"), QStringLiteral("证件号码"));
    grid.addLine(QStringLiteral("驾驶证号"), QStringLiteral("驾驶证号"));
    m_phone = grid.addLine(QStringLiteral("联系电话"), QStringLiteral("联系电话"));
    m_mobile = grid.addLine(QStringLiteral("联系手机"), QStringLiteral("联系手机"));
    grid.addLine(QStringLiteral("电子信箱"), QStringLiteral("电子信箱"));
    grid.addLine(QStringLiteral("联系地址"), QStringLiteral("联系地址"));
    grid.addLine(QStringLiteral("邮    编"), QStringLiteral("邮编"));
    m_registered = grid.addDate(QStringLiteral("登记日期"), QStringLiteral("登记日期"));
    grid.addMemo(QStringLiteral("备    注"), QStringLiteral("备注"));

    m_photo = new PhotoBox(kind.photoCaption, this);
    // Reading gives the chosen path if there is one, else the row's own. Loading a row only sets
    // the row's path, so a pending choice survives it.
    binder().bind(QStringLiteral("照片路径"), [this] { return QVariant(m_photo->storedPath()); },
                  [this](const QVariant &v) { m_photo->setRowPath(v.toString()); });
    m_firstField = m_document;

    auto *body = new QHBoxLayout;
    body->addWidget(group, 1);
    body->addWidget(m_photo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttonBar());
}

// Overwrites the number field, including anything typed there. On failure the field is left empty,
// so a stale number cannot be stored by mistake.
bool PersonEntryForm::proposeNumber()
{
    const Result<QString> number = PersonRecords(m_kind).nextNumber();
    if (number) {
        m_number->setText(number.value());
        return true;
    }
    // The operator may have typed numbers that are not decimal; he then types one himself.
    m_number->clear();
    Messages::error(number.message());
    return false;
}

// The base class runs first so that the defaults set here are the values that remain. The result
// of proposeNumber() is not needed: without a proposal the form still opens, with an empty number
// field.
void PersonEntryForm::prepareNew()
{
    EntryForm::prepareNew();
    setWindowTitle(m_kind.appendCaption);
    m_gender->selectMale();
    m_registered->setValue(QDate::currentDate());
    proposeNumber();
}

void PersonEntryForm::afterLoad() { setWindowTitle(m_kind.editCaption); }

// Tests one check without any message; validate() does the talking. Text is trimmed first, so a
// field holding only spaces counts as empty.
bool PersonEntryForm::passes(PersonKind::Check check) const
{
    const auto filled = [](QWidget *field) { return !RecordBinder::displayedText(field).trimmed().isEmpty(); };
    switch (check) {
    case PersonKind::NumberGiven: return filled(m_number);
    case PersonKind::NumberAbsent: return valueabsent(m_kind.table, m_kind.numberColumn, m_number->text());
    case PersonKind::Name: return filled(m_name);
    case PersonKind::Birthday: return filled(m_birthday);
    case PersonKind::Registered: return filled(m_registered);
    case PersonKind::Document: return filled(m_document);
    case PersonKind::DocumentNumber: return filled(m_documentNumber);
    // Either number is enough: an empty telephone with a filled mobile passes. Only when both are
    // empty does the check fail, and fieldOf() then points to the telephone.
    case PersonKind::Phone: return filled(m_phone) || filled(m_mobile);
    }
    return false;
}

// validate() uses the returned pointer without testing it, so a new PersonKind::Check needs a case
// here as well as in passes().
QWidget *PersonEntryForm::fieldOf(PersonKind::Check check) const
{
    switch (check) {
    case PersonKind::NumberGiven:
    case PersonKind::NumberAbsent: return m_number;
    case PersonKind::Name: return m_name;
    case PersonKind::Birthday: return m_birthday;
    case PersonKind::Registered: return m_registered;
    case PersonKind::Document: return m_document;
    case PersonKind::DocumentNumber: return m_documentNumber;
    case PersonKind::Phone: return m_phone;
    }
    return nullptr;
}

// The first failing check ends the run, so the order of the kind's list decides which message the
// operator sees. Only new rows go on to the number and blacklist tests.
bool PersonEntryForm::validate()
{
    const QList<PersonKind::Check> &checks = continuing() ? m_kind.continueChecks : m_kind.exitChecks;
    for (PersonKind::Check check : checks) {
        if (!passes(check)) {
            Messages::warning(m_kind.messages.value(check));
            fieldOf(check)->setFocus();
            return false;
        }
    }
    // A changed row keeps whatever number the operator gave it.
    if (isEditing())
        return true;
    if (continuing()) {
        // Someone may have taken the number meanwhile: take the next one and carry on.
        while (!numberfree(m_number->text().trimmed(), m_kind.numberKind)) {
            const QString taken = m_number->text();
            // Gives up when there is no proposal or when it equals the number just refused, since
            // the loop would otherwise not end. If 00012 is taken and 00013 is proposed, 00013 is
            // tested next; if 00012 comes back, the save stops.
            if (!proposeNumber() || m_number->text() == taken)
                return false;
        }
        return blacklistPasses();
    }
    // Unlike the continuing case, a taken number is replaced but not stored at once: the operator
    // sees the new proposal selected and has to save again.
    if (!numberfree(m_number->text().trimmed(), m_kind.numberKind)) {
        proposeNumber();
        m_number->setFocus();
        m_number->selectAll();
        return false;
    }
    return blacklistPasses();
}

// An unanswered lookup blocks the save, and an empty holder lets it pass without a question. The
// confirmation is reached only for a non-empty holder; declining it returns the operator to the
// document number.
bool PersonEntryForm::blacklistPasses()
{
    const Result<QString> holder = PersonRecords::blacklistedHolder(m_documentNumber->text());
    if (!holder) {
        Messages::error(holder.message());
        return false;
    }
    if (holder.value().isEmpty()
        || Messages::confirm(QStringLiteral("证件号码[") + m_documentNumber->text().trimmed() + QStringLiteral("]属于已列入黑名单的")
                             + holder.value() + QStringLiteral("，您确信仍要保存吗？")))
        return true;
    m_documentNumber->setFocus();
    m_documentNumber->selectAll();
    return false;
}

// A new row takes the base class path. An edit returns the key it started with, because the row is
// identified by its ID and not by the number, which may have changed.
Result<QVariant> PersonEntryForm::store()
{
    if (!isEditing())
        return EntryForm::store();
    // A new number is carried into the person's rentals and bookings with the change.
    const Outcome changed = PersonRecords(m_kind).change(key(), binder().rowValues());
    if (!changed)
        return changed;
    return key();
}

// Works on the text now in the number field, whether or not the row has been stored, and stores
// nothing itself. A missing or overlong number sends the focus back to that field; a written card
// moves it on to the name.
void PersonEntryForm::writeCard()
{
    switch (writemembercard(m_number->text())) {
    case CardWrite::NoNumber:
        Messages::warning(QStringLiteral("请先输入会员卡号，在写卡！"));
        m_number->setFocus();
        break;
    case CardWrite::TooLong:
        Messages::warning(QStringLiteral("会员编号过长，无法写卡！"));
        m_number->setFocus();
        break;
    case CardWrite::Failed:
        Messages::error(QStringLiteral("初始化失败！请重新写入！"));
        break;
    case CardWrite::Written:
        Messages::information(QStringLiteral("写卡成功！请继续输入其它信息！"));
        m_name->setFocus();
        break;
    }
}
