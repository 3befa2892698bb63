#pragma once

#include "entryform.h"

class GenderChoice;
class QLineEdit;

// The driver entry form: adds a driver, or changes one (mode "edit"); its caption reads
// "添加司机档案" in both modes.
class Tfrmmotormana : public EntryForm
{
    Q_OBJECT
public:
    explicit Tfrmmotormana(QWidget *parent = nullptr);

    GenderChoice *gender() const { return m_gender; }

protected:
    void prepareNew() override;

private:
    GenderChoice *m_gender;
};
