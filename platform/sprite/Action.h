#pragma once
// Actions: what a node does over time (turn, repeat, play a sound), described once and run on any
// number of nodes. Running an action on a node starts a run of it at the dispatch clock's now
// (platform::dispatch::now(), the manual clock in tests); the scene brings every run to the time
// of each frame it processes, so a node shows the state of its actions as of the last frame.
//
// An action of no duration takes effect at the next frame. Main thread only.

#include <cstddef>
#include <memory>
#include <string_view>

namespace sprite {

class Node;

class Action {
 public:
  virtual ~Action() = default;

  // rotateByAngle:duration: turns the node's zRotation by `radians` (counter-clockwise when
  // positive) evenly over `duration` seconds; 0 (or less) turns it at once.
  static std::shared_ptr<Action> rotateByAngle(double radians, double duration);
  // repeatActionForever: runs the action again each time it ends, without a gap. An action of no
  // duration runs once a frame.
  static std::shared_ptr<Action> repeatActionForever(std::shared_ptr<Action> action);
  // repeatAction:count: runs the action `count` times in a row, then ends (0: ends at once).
  static std::shared_ptr<Action> repeatAction(std::shared_ptr<Action> action, std::size_t count);
  // playSoundFileNamed:waitForCompletion: plays the main bundle's sound file of that name (the whole
  // file name, "chime.m4a") each time a run starts, as a system sound (SoundAction.h). With
  // `waitForCompletion` the action lasts as long as the sound, else it ends at once.
  static std::shared_ptr<Action> playSoundFileNamed(std::string_view fileName, bool waitForCompletion);

  // Seconds one run takes (infinity for an action that never ends).
  virtual double duration() const = 0;

  // One run of an action on one node.
  class Run {
   public:
    virtual ~Run() = default;
    // Brings the node to `elapsed` seconds after the run's start (never less than the last call)
    // and answers whether the run has ended. Changes the node's own properties only, never the
    // node tree.
    virtual bool advance(Node& node, double elapsed) = 0;
  };
  // A new run of this action, not yet advanced.
  virtual std::unique_ptr<Run> start() const = 0;
};

using ActionPtr = std::shared_ptr<Action>;

}  // namespace sprite
