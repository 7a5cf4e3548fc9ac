// What the paid action dialogs ask of the screens they act on. A screen takes part by deriving from the
// interface of its kind; a dialog acts on its parent (or on the parent of a production screen's flow
// container) only when that node has the interface, so the dialogs need none of the screens to link.
//
//   HomeBaseTarget      the shop-floor view of the home and of a friend's shop (HomeBaseLayer)
//   HomeTarget          the home screen (HomeLayer)
//   FriendHomeTarget    a friend's shop (FriendHomeLayer)
//   FlavorTankTarget    the flavour tank screen (FlavorMakeLayer)
//   ShowCaseTarget      the showcase (ShowCaseLayer)
//   IceMakeTarget       ice making (IceMakeLayer)
//   FlavorRecipeTarget  the recipe screen (FlavorMakeRecipe)
#pragma once

namespace engine {
class Node;
}
struct _FRIEND_DETAIL_DATA_PARAM;
struct _USER_ICE_DATA_PARAM;

class HomeBaseTarget {
public:
    virtual ~HomeBaseTarget() = default;
    // The header bar from the player's status.
    virtual void setShowHeader() = 0;
    virtual void showCleanEffect() = 0;
};

class HomeTarget {
public:
    virtual ~HomeTarget() = default;
    virtual void checkCleaningData(bool request) = 0;
    virtual void showPlusButton(bool show) = 0;
    virtual void showPopularity() = 0;
};

class FriendHomeTarget {
public:
    virtual ~FriendHomeTarget() = default;
    // Redraws the shop from fresh profile details.
    virtual void reset(_FRIEND_DETAIL_DATA_PARAM* detail) = 0;
};

// A page of the production flow; its flow container sits on the home screen.
class FlowScreenTarget {
public:
    virtual ~FlowScreenTarget() = default;
    // Null while the page is not in a flow container.
    virtual engine::Node* getFlowLayer() = 0;
};

class FlavorTankTarget : public FlowScreenTarget {
public:
    // Tank i shown empty, tank i offered for unlocking, tank i switched to a state.
    virtual void unlockSlot(int index) = 0;
    virtual void addLockSlot(int index) = 0;
    virtual void changeSlot(int index, int kind) = 0;
};

class ShowCaseTarget : public FlowScreenTarget {
public:
    virtual void changeSlotType(int index, int kind, _USER_ICE_DATA_PARAM* ice) = 0;
};

class IceMakeTarget : public FlowScreenTarget {
public:
    virtual void setToppingSlotNum(int count) = 0;
    virtual void setFlavorSlotNum(int count) = 0;
    virtual void resetNumberInputStatus() = 0;
};

class FlavorRecipeTarget : public FlowScreenTarget {
public:
    virtual void resetNumberInputStatus() = 0;
};

namespace PaidActionTargets {

// The node's header and floor when the node is the home screen, else null.
HomeBaseTarget* asHomeScreen(engine::Node* node);
// Refreshes the home screen's header through a production page whose flow container lies on the home.
void refreshHomeHeader(FlowScreenTarget* page);

}  // namespace PaidActionTargets
