#pragma once
// What both slide-in panels share: each time the panel is enabled it jumps one screen away towards its
// edge and then, every frame, covers the same fraction (`smooth`, smoothstepped) of the remaining
// distance to where the scene put it. Faster devices therefore finish sooner.
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

enum class SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

class SlideIn : public Component {
public:
    SlideType slideType = SlideType::FromBottom;
    Ref<RectTransform> rectObject;
    Vec2 anchoredPosition;  // the target: where the scene placed the panel
    Vec2 startingPosition;  // where it is now
    float smooth = 0.2f;    // fraction per frame, through SmoothStep

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OpenWindow();

protected:
    // The fields and operations both slide components register under the same names.
    template <class T>
    static void DescribeSlide(TypeBuilder<T>& t) {
        RegisterEnum<SlideType>("SlideType",
                                {{"FromBottom", 0}, {"FromTop", 1}, {"FromLeft", 2}, {"FromRight", 3}});
        t.template Field<SlideType>("slideType", &T::slideType)
            .template Field<Ref<RectTransform>>("rectObject", &T::rectObject)
            .template Field<Vec2>("anchoredPosition", &T::anchoredPosition)
            .template Field<Vec2>("startingPosition", &T::startingPosition)
            .template Field<float>("smooth", &T::smooth)
            .Method("OpenWindow", static_cast<void (T::*)()>(&T::OpenWindow));
    }
    bool Horizontal() const { return slideType == SlideType::FromLeft || slideType == SlideType::FromRight; }
    void Place();
};

}  // namespace kr
