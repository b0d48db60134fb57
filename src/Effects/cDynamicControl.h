#pragma once
// An engine control with four timed operations of its own: a move of its position, a rotation, a resize and a
// change of its alpha. Operations of different kinds run side by side; a new one of a kind replaces the running
// one. Each is stepped by the control's own process with the frame clock's scaled frame time, ends exactly on its
// end value and then calls its end callback with the control. Made over the picture, the particle control and the
// shop's mirrored picture. A control dropped from an end callback goes through discard.
#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

#include <cmath>
#include <limits>
#include <type_traits>

class iXML;

template <class _BaseClass> class cDynamicControl : public _BaseClass
{
public:
    // Called with the control whose operation ended.
    using fOperationEnd = void (*)(cDynamicControl* control);

    explicit cDynamicControl(cView* parent) requires(!Animation::isParticleControl<_BaseClass>) : _BaseClass(parent)
    {
        takeBaseValues();
    }
    explicit cDynamicControl(cView* parent) requires(Animation::isParticleControl<_BaseClass>)
        : _BaseClass(parent, String())
    {
        takeBaseValues();
    }
    // Running operations go on in the copy from the same point, with the same callbacks.
    cDynamicControl(const cDynamicControl& from) = default;
    ~cDynamicControl() noexcept(false) override = default;

    // The control's own step, then move, rotation, alpha and size. An operation is idle before its callback runs,
    // so a callback may start any operation: one of its own kind or an earlier one takes its first step in the
    // next frame, a later one in this frame.
    void process() override;
    // The control's keys; then the base position, size and angle are the loaded ones (the base alpha stays).
    void loadXML(iXML* xml_doc) override;

    // A callback set here is called at the next end of its kind; starting an operation with a null callback keeps
    // the one stored.
    virtual const fOperationEnd& getMoveCallback() const { return m_moveCallback; }
    virtual void setMoveCallback(const fOperationEnd& callback) { m_moveCallback = callback; }
    virtual const fOperationEnd& getRotateCallback() const { return m_rotateCallback; }
    virtual void setRotateCallback(const fOperationEnd& callback) { m_rotateCallback = callback; }
    virtual const fOperationEnd& getResizeCallback() const { return m_resizeCallback; }
    virtual void setResizeCallback(const fOperationEnd& callback) { m_resizeCallback = callback; }
    virtual const fOperationEnd& getRealphaCallback() const { return m_alphaCallback; }
    virtual void setRealphaCallback(const fOperationEnd& callback) { m_alphaCallback = callback; }

    // Resting values kept for the control's users; the operations never read them.
    virtual const Vector2& getBasePosition() const { return m_basePosition; }
    virtual void setBasePosition(const Vector2& value) { m_basePosition = value; }
    virtual const Vector2& getBaseSize() const { return m_baseSize; }
    virtual void setBaseSize(const Vector2& value) { m_baseSize = value; }
    virtual const Float& getBaseAngle() const { return m_baseAngle; }
    virtual void setBaseAngle(const Float& value) { m_baseAngle = value; }
    virtual const Float& getBaseAlpha() const { return m_baseAlpha; }
    virtual void setBaseAlpha(const Float& value) { m_baseAlpha = value; }

    virtual Bool isMoving() const { return m_moveFlag > 0; }
    virtual Bool isRotating() const { return m_rotation.duration > 0; }
    virtual Bool isResizing() const { return m_resize.duration > 0; }
    virtual Bool isRealphaing() const { return m_alpha.duration > 0; }
    virtual Bool isDynamic() const { return isMoving() || isRotating() || isResizing() || isRealphaing(); }

    // Keeps a time and a callback for the owner; nothing reads or runs them.
    virtual void delay(const Float& time, fOperationEnd onEnd);

    // From the current position by the direction, at the speed (units per second), gaining the acceleration
    // (units per second squared) along the way. Ignored when neither the speed nor the acceleration is above 0;
    // an infinite speed lands on the next step.
    virtual void move(const Vector2& _direction, const Float _speed, const Float _acceleration, fOperationEnd _onEnd);
    // By the signed delta in degrees, at the speed in degrees per second.
    virtual void rotate(const Float& _delta_angle, const Float _speed, fOperationEnd _onEnd);
    // Both coordinates end together: the speed is measured along the delta.
    virtual void resize(const Vector2& _delta_size, const Float _speed, fOperationEnd _onEnd);
    virtual void realpha(const Float& _delta_alpha, const Float _speed, fOperationEnd _onEnd);

    // Each stop leaves its kind idle and calls nothing; with _finish it first puts the end value of the last
    // operation of its kind in place (nothing when that kind never ran).
    virtual void stopMove(const Bool& _finish);
    virtual void stopRotate(const Bool& _finish);
    virtual void stopResize(const Bool& _finish);
    virtual void stopRealpha(const Bool& _finish);

    void moveTo(const Vector2& _position, const Float _speed, const Float _acceleration, fOperationEnd _onEnd)
    {
        const Vector2& position = this->getPosition();
        move(Vector2(_position.x - position.x, _position.y - position.y), _speed, _acceleration, _onEnd);
    }
    // In the given seconds; a time of 0 or less, or one too short for a finite speed, lands on the next step.
    void move_t(const Vector2& _path, const Float _time, const Float _acceleration, fOperationEnd _onEnd)
    {
        const Float length = std::sqrt(Animation::lengthSquared(_path));
        Float speed = std::numeric_limits<Float>::infinity();
        if (_time > 0)
            speed = length / _time;
        move(_path, speed, _acceleration, _onEnd);
    }
    void moveTo_t(const Vector2& _position, const Float _time, const Float _acceleration, fOperationEnd _onEnd)
    {
        const Vector2& position = this->getPosition();
        move_t(Vector2(_position.x - position.x, _position.y - position.y), _time, _acceleration, _onEnd);
    }
    void realphaTo(const Float& _alpha, const Float _speed, fOperationEnd _onEnd)
    {
        realpha(_alpha - this->getAlpha(), _speed, _onEnd);
    }

private:
    // A change of one value over a duration, linear in time; it runs while the duration is above 0.
    template <class T> struct sTimed
    {
        Float elapsed = 0;
        Float duration = 0;
        T start{};
        T delta{};
        // Whether an operation of this kind was ever started.
        Bool ran = false;
    };

    void takeBaseValues();
    // One step of a timed operation; true when it has just ended (the end value is then in place).
    template <class T, class Apply> static Bool stepTimed(sTimed<T>& operation, Float dt, Apply&& apply);
    template <class T> static T endValue(const sTimed<T>& operation);
    // Calls the callback, if any; false when the control did not live through it.
    Bool callEnd(fOperationEnd callback);

    Vector2 m_basePosition;
    Float m_moveFlag = 0;
    Vector2 m_endPoint;
    Vector2 m_velocity;
    Vector2 m_acceleration;
    fOperationEnd m_moveCallback = nullptr;
    // The running move lands on its next step whatever its speed.
    Bool m_moveAtOnce = false;
    Bool m_moveRan = false;
    Float m_baseAngle = 0;
    sTimed<Float> m_rotation;
    fOperationEnd m_rotateCallback = nullptr;
    Vector2 m_baseSize;
    sTimed<Vector2> m_resize;
    fOperationEnd m_resizeCallback = nullptr;
    Float m_baseAlpha = 1;
    sTimed<Float> m_alpha;
    fOperationEnd m_alphaCallback = nullptr;
    Float m_delayTime = 0;
    Float m_delayLeft = 0;
    fOperationEnd m_delayCallback = nullptr;
};

template <class _BaseClass> void cDynamicControl<_BaseClass>::takeBaseValues()
{
    m_basePosition = this->getPosition();
    m_baseAngle = this->getAngle();
    m_baseSize = this->getSize();
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::loadXML(iXML* xml_doc)
{
    Engine::guard("void cDynamicControl::loadXML(iXML* xml_doc)", [&] {
        _BaseClass::loadXML(xml_doc);
        takeBaseValues();
    });
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::delay(const Float& time, fOperationEnd onEnd)
{
    m_delayTime = time;
    m_delayLeft = time;
    m_delayCallback = onEnd;
}

template <class _BaseClass>
void cDynamicControl<_BaseClass>::move(const Vector2& _direction, const Float _speed, const Float _acceleration,
                                       fOperationEnd _onEnd)
{
    Engine::guard("void cDynamicControl::move(const Vector2& _direction, const float _speed, const float "
                  "_acceleration, fOperationEnd _onEnd)",
                  [&] {
                      if (!(_speed > 0) && !(_acceleration > 0))
                          return;
                      const Vector2& position = this->getPosition();
                      m_endPoint = Vector2(position.x + _direction.x, position.y + _direction.y);
                      Vector2 unit;
                      const Float squared = Animation::lengthSquared(_direction);
                      if (squared > 0)
                      {
                          const Float length = std::sqrt(squared);
                          unit = Vector2(_direction.x / length, _direction.y / length);
                      }
                      // A speed below 0 with an acceleration above 0 starts backwards and turns round.
                      m_moveAtOnce = _speed > std::numeric_limits<Float>::max();
                      const Float speed = m_moveAtOnce || !std::isfinite(_speed) ? 0.0f : _speed;
                      const Float acceleration = std::isfinite(_acceleration) ? _acceleration : 0.0f;
                      m_velocity = Vector2(unit.x * speed, unit.y * speed);
                      m_acceleration = Vector2(unit.x * acceleration, unit.y * acceleration);
                      m_moveFlag = 1;
                      m_moveRan = true;
                      if (_onEnd != nullptr)
                          m_moveCallback = _onEnd;
                  });
}

template <class _BaseClass>
void cDynamicControl<_BaseClass>::rotate(const Float& _delta_angle, const Float _speed, fOperationEnd _onEnd)
{
    Engine::guard("void cDynamicControl::rotate(const float& _delta_angle, const float _speed, fOperationEnd _onEnd)",
                  [&] {
                      if (!(_speed > 0))
                          return;
                      m_rotation.start = this->getAngle();
                      m_rotation.delta = _delta_angle;
                      m_rotation.duration = std::fabs(_delta_angle) / _speed;
                      m_rotation.elapsed = 0;
                      m_rotation.ran = true;
                      if (_onEnd != nullptr)
                          m_rotateCallback = _onEnd;
                  });
}

template <class _BaseClass>
void cDynamicControl<_BaseClass>::resize(const Vector2& _delta_size, const Float _speed, fOperationEnd _onEnd)
{
    Engine::guard("void cDynamicControl::resize(const Vector2& _delta_size, const float _speed, fOperationEnd _onEnd)",
                  [&] {
                      if (!(_speed > 0))
                          return;
                      m_resize.start = this->getSize();
                      m_resize.delta = _delta_size;
                      m_resize.duration = std::sqrt(Animation::lengthSquared(_delta_size)) / _speed;
                      m_resize.elapsed = 0;
                      m_resize.ran = true;
                      if (_onEnd != nullptr)
                          m_resizeCallback = _onEnd;
                  });
}

template <class _BaseClass>
void cDynamicControl<_BaseClass>::realpha(const Float& _delta_alpha, const Float _speed, fOperationEnd _onEnd)
{
    Engine::guard("void cDynamicControl::realpha(const float& _delta_alpha, const float _speed, fOperationEnd _onEnd)",
                  [&] {
                      if (!(_speed > 0))
                          return;
                      m_alpha.start = this->getAlpha();
                      m_alpha.delta = _delta_alpha;
                      m_alpha.duration = std::fabs(_delta_alpha) / _speed;
                      m_alpha.elapsed = 0;
                      m_alpha.ran = true;
                      if (_onEnd != nullptr)
                          m_alphaCallback = _onEnd;
                  });
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::stopMove(const Bool& _finish)
{
    m_moveFlag = 0;
    if (_finish && m_moveRan)
        this->setPosition(m_endPoint);
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::stopRotate(const Bool& _finish)
{
    m_rotation.duration = 0;
    if (_finish && m_rotation.ran)
        this->setAngle(endValue(m_rotation));
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::stopResize(const Bool& _finish)
{
    m_resize.duration = 0;
    if (_finish && m_resize.ran)
        this->setSize(endValue(m_resize));
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::stopRealpha(const Bool& _finish)
{
    m_alpha.duration = 0;
    if (_finish && m_alpha.ran)
        this->setAlpha(endValue(m_alpha));
}

template <class _BaseClass> template <class T> T cDynamicControl<_BaseClass>::endValue(const sTimed<T>& operation)
{
    if constexpr (std::is_same_v<T, Vector2>)
        return Vector2(operation.start.x + operation.delta.x, operation.start.y + operation.delta.y);
    else
        return operation.start + operation.delta;
}

template <class _BaseClass>
template <class T, class Apply>
Bool cDynamicControl<_BaseClass>::stepTimed(sTimed<T>& operation, Float dt, Apply&& apply)
{
    operation.elapsed += dt;
    const Float part = operation.elapsed / operation.duration;
    if (part < 1)
    {
        if constexpr (std::is_same_v<T, Vector2>)
            apply(Vector2(operation.start.x + part * operation.delta.x, operation.start.y + part * operation.delta.y));
        else
            apply(operation.start + part * operation.delta);
        return false;
    }
    operation.duration = 0;
    apply(endValue(operation));
    return true;
}

template <class _BaseClass> Bool cDynamicControl<_BaseClass>::callEnd(fOperationEnd callback)
{
    if (callback == nullptr)
        return true;
    const auto serial = this->getSerial();
    callback(this);
    return cView::isAlive(this, serial);
}

template <class _BaseClass> void cDynamicControl<_BaseClass>::process()
{
    Engine::guard("void cDynamicControl::process()", [&] {
        const auto serial = this->getSerial();
        _BaseClass::process();
        if (!cView::isAlive(this, serial))
            return;
        const Float dt = Animation::frameTime();

        if (m_moveFlag > 0)
        {
            const Vector2& position = this->getPosition();
            Vector2 step(m_velocity.x * dt, m_velocity.y * dt);
            m_velocity = Vector2(m_velocity.x + m_acceleration.x * dt, m_velocity.y + m_acceleration.y * dt);
            const Vector2 rest(m_endPoint.x - position.x, m_endPoint.y - position.y);
            if (m_moveAtOnce || Animation::lengthSquared(rest) < Animation::lengthSquared(step))
                step = rest;
            this->setPosition(Vector2(position.x + step.x, position.y + step.y));
            if (this->getPosition() == m_endPoint)
            {
                m_moveFlag = 0;
                if (!callEnd(m_moveCallback))
                    return;
            }
        }
        if (m_rotation.duration > 0 &&
            stepTimed(m_rotation, dt, [this](const Float& angle) { this->setAngle(angle); }) &&
            !callEnd(m_rotateCallback))
            return;
        if (m_alpha.duration > 0 && stepTimed(m_alpha, dt, [this](const Float& alpha) { this->setAlpha(alpha); }) &&
            !callEnd(m_alphaCallback))
            return;
        if (m_resize.duration > 0)
        {
            if (stepTimed(m_resize, dt, [this](const Vector2& size) { this->setSize(size); }))
                callEnd(m_resizeCallback);
        }
    });
}
