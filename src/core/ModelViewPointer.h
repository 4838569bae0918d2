#pragma once

#include <QObject>
#include <QPointer>

namespace orvane {

// A guarded pointer to one area's view of the model: null once the model is gone, as a
// QPointer to the model would be. `View` names the model as an object (modelObject).
template <class View>
class ModelViewPointer {
public:
    ModelViewPointer() = default;
    ModelViewPointer(View* model)
        : m_model(model)
        , m_guard(model ? &model->modelObject() : nullptr)
    {
    }
    [[nodiscard]] View* data() const { return m_guard ? m_model : nullptr; }
    [[nodiscard]] bool isNull() const { return !m_guard; }
    View* operator->() const { return data(); }
    View& operator*() const { return *data(); }
    operator View*() const { return data(); }

private:
    View* m_model = nullptr;
    QPointer<QObject> m_guard;
};

} // namespace orvane
