#pragma once

#include "entryform.h"

class QComboBox;

// 车辆保险录入 / 车辆保险修改: one insurance policy of a registered vehicle. 保存继续 wants
// both dates, 保存退出 stores a policy without them.
class Tfrminsurancea : public EntryForm
{
    Q_OBJECT
public:
    explicit Tfrminsurancea(QWidget *parent = nullptr);

    QWidget *field(const QString &column) const;
    QComboBox *plateField() const { return m_plate; }

protected:
    bool validate() override;
    void prepareNew() override;
    void afterLoad() override;

private:
    QComboBox *m_plate;
};
