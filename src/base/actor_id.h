#pragma once

// Names an actor by its id. Ids are never reused, so a record kept past its
// actor's end (a collision, a hit, a component's `actor`) resolves to no actor
// instead of to whatever was later built at the same address. The scene layer
// owns the one table from id to actor (FindActorById in scene/actor.h).
struct ActorId {
  static constexpr int kNone = -1;
  int value = kNone;

  bool IsNone() const { return value == kNone; }
  bool operator==(const ActorId&) const = default;
};
