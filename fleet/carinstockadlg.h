#pragma once

#include "entryform.h"

#include <QStringList>

class ConditionDrawing;
class FieldGrid;
class QGroupBox;
class QLabel;
class QLineEdit;

// 车辆档案录入 / 车辆档案修改: one vehicle of the register with its photo. The photo file stays
// where the operator keeps it; only its path is stored.
class Tfrmcarinstocka : public EntryForm
{
    Q_OBJECT
public:
    explicit Tfrmcarinstocka(QWidget *parent = nullptr);

    // The input of a column (objectName = column name).
    QWidget *field(const QString &column) const;
    QString pendingPhotoPath() const { return m_photoPath; }
    // Takes the picture at path as the vehicle's photo (what 添加照片 does with its choice).
    void setPhotoPath(const QString &path);
    // 添加照片: asks for a picture file.
    void choosePhoto();
    // 清除照片.
    void clearPhoto();
    // "保存车况": the marks on the drawing become the vehicle's current condition.
    bool savecondition();

protected:
    bool validate() override;
    Result<QVariant> store() override;
    void storeRefused(const Outcome &refusal) override;
    void prepareNew() override;
    void afterLoad() override;

private:
    // A number input whose text must read as a number when stored.
    void addNumber(FieldGrid &grid, const QString &caption, const QString &column, const QString &unit = QString());

    QStringList m_columns;
    QList<QPair<QLineEdit *, QString>> m_numbers;
    QString m_photoPath;
    QLabel *m_photo;
    // The vehicle's current damage marks, while the shop records the condition; a click on the
    // drawing places or removes one, 保存车况 keeps them as the register's record.
    QGroupBox *m_conditionBox;
    ConditionDrawing *m_marks;
    QLabel *m_conditionText;
    QString m_loadedPlate;
    void showCondition();
    bool m_registrationDateSet = false;
};
