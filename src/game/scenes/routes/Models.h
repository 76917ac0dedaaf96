// The route scenes' models: low-poly meshes generated in code when a scene is built (nothing
// is stored as a binary), and the parts that hang them on the vehicle templates and the
// trackside objects. Units are metres; a vehicle's origin is on the rail head at its middle,
// +Z its front. Meshes are immutable and shared by every instance, like the materials.
//
// Material slots: a vehicle body's slot 0 is its livery material ("<Model>/Body"), slot 1 its
// second material ("<Model>/Roof" on locomotives, "<Model>/Interior" on passenger vehicles,
// whose faces are the window bands the weather lights at night, "<Model>/Underframe" on
// freight), slot 2 the glass and doors.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace game::routes::models {

enum class LocoKind { Electric, Diesel };
enum class VehicleKind { Passenger, DoubleDecker, EndOfTrain, Caboose, OpenWagon, CoveredWagon, Tanker };

// --- Meshes ---
std::shared_ptr<const engine::Mesh> LocomotiveBody(LocoKind kind, float length);
std::shared_ptr<const engine::Mesh> VehicleBody(VehicleKind kind, float length);
// A pantograph's parts, its base at the origin: the frame (folded by scaling it in Y) and the
// collector head, raised to kPantographRaisedHeight above the base.
std::shared_ptr<const engine::Mesh> PantographFrame();
std::shared_ptr<const engine::Mesh> PantographHead();
constexpr float kPantographFoldedHeight = 0.25f, kPantographRaisedHeight = 1.6f;
std::shared_ptr<const engine::Mesh> Bogie();
std::shared_ptr<const engine::Mesh> Wheelset();
// A lamp's small glowing lens block (signals, head and tail lamps).
std::shared_ptr<const engine::Mesh> Lamp(float size);
std::shared_ptr<const engine::Mesh> SignalPost();
// A platform of `width` x 1 m x `length` with its edge strip on the -X side, and a shelter.
std::shared_ptr<const engine::Mesh> Platform(float width, float length, bool edgeOnLeft);
std::shared_ptr<const engine::Mesh> Tree(float width, float height, float depth);
std::shared_ptr<const engine::Mesh> Building(float width, float height, float depth);

// --- Parts ---
// A material of the models' own (running gear, posts, glass, a coach's interior), made once
// per engine.
std::shared_ptr<engine::Material> ModelMaterial(const std::string& name);
// The pantograph motion: "Lowered" and "Raised" hold, "Raising" and "Lowering" move the frame
// and head over the state's length. Sets the motions on `controller`'s states.
void SetPantographMotions(engine::AnimatorController& controller);
// The frame and head below a pantograph's animated part.
void AddPantograph(engine::Transform* part);
// Two bogies with two wheelsets each, and the component that turns the wheels with the speed.
void AddRunningGear(engine::GameObject* vehicle, float length);
// A board on two posts beside the line, its text on both faces, facing along local Z after
// `yaw` degrees: a station's name (black on yellow) or a speed limit (black on white).
enum class BoardStyle { StationName, SpeedLimit };
engine::GameObject* AddBoard(engine::Transform* parent, const std::string& name, const std::string& text,
                             engine::Vector3 local, float yaw, BoardStyle style);
// Gives every named-mesh lamp below `vehicle` the lamp mesh (they have no shape of their own).
void ShapeLamps(engine::GameObject* vehicle);
// Classifies a scenery object by its name, for its shape.
bool LooksLikeTree(const std::string& name);
bool LooksLikeBuilding(const std::string& name);

}  // namespace game::routes::models
