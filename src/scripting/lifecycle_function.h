#pragma once

// Bits of ComponentFunctionMask, in the order the start pass sorts components.
enum LifecycleFunction : unsigned {
  kOnStart = 0,
  kOnUpdate,
  kOnLateUpdate,
  kOnDestroy,
  kOnCollisionEnter,
  kOnCollisionExit,
  kOnTriggerEnter,
  kOnTriggerExit,
  kLifecycleFunctionCount
};
