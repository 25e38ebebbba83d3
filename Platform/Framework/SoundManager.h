#pragma once
// The sound manager: sounds played by asset name into sound groups.
//
// A sound group has a volume, a mute switch and a fixed number of agents; an agent is an
// AudioSource on a child of the manager's scene object "Sound" (which is kept across scene
// changes and carries the manager's own AudioListener). PlaySound hands out a serial id at
// once; the clip loads asynchronously, then plays on a free agent of its group. With every agent
// busy, it replaces the busy sound of lowest priority whose priority is not above its own (a
// group that avoids being replaced by the same priority only gives way to higher priorities);
// with none to replace it fails.
//
// Every frame, Update runs fades in game time (a time scale of 0 freezes them), moves sounds
// bound to an entity to that entity's world position, and ends non-looping sounds whose clip has
// been played through. A sound's volume is its group's volume times its own volume in the group
// times its fade; it is muted when its group is or when it asked to be.
//
// Failures (unknown group, a clip that does not load, no agent to play on) log a warning naming
// the asset and forget the serial id.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"

namespace Platform {

class AudioClip;
class AudioListener;
class AudioSource;
class Asset;
class EntityLogic;
class GameObject;
class ResourceManager;
class Time;

/// How to play one sound.
struct PlaySoundParams {
    float Time = 0.f;               ///< start offset into the clip, seconds
    bool MuteInSoundGroup = false;  ///< play muted
    bool Loop = false;
    int Priority = 0;                ///< higher wins when agents run out
    float VolumeInSoundGroup = 1.f;  ///< 0..1, times the group's volume
    float FadeInSeconds = 0.f;       ///< volume ramps from 0 over this long
    float Pitch = 1.f;
    float PanStereo = 0.f;
    float SpatialBlend = 0.f;  ///< 0 flat .. 1 positional
    float MaxDistance = 100.f;
    float DopplerLevel = 1.f;
};

class SoundManager {
public:
    /// What the manager knows of a sound it was asked to play.
    struct SoundInfo {
        std::string AssetName;
        std::string GroupName;
        int LoadPriority = 0;
        PlaySoundParams Params;
        bool Loading = false;  ///< the clip is still loading (otherwise it is on an agent)
    };

    /// Makes the "Sound" object in the running engine's scene (an engine must be running).
    SoundManager(ResourceManager& resources, const Time& time);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    /// Adds a group with `agentCount` agents; false (and a log line) for an empty or taken name or
    /// a count below 1.
    bool AddSoundGroup(const std::string& groupName, bool avoidBeingReplacedBySamePriority, bool mute, float volume,
                       int agentCount);
    bool HasSoundGroup(const std::string& groupName) const;
    /// Sets a group's volume (0..1) or mute switch; applies to its playing sounds at once. False for an unknown group.
    bool SetSoundGroupVolume(const std::string& groupName, float volume);
    bool SetSoundGroupMute(const std::string& groupName, bool mute);

    /// Asks for a sound; returns its serial id (counting up from 1) at once, even when it then fails.
    /// `priority` is the load priority. A sound bound to `bindingEntity` follows it until the entity is gone.
    int PlaySound(const std::string& assetName, const std::string& groupName, int priority, const PlaySoundParams& params,
                  EntityLogic* bindingEntity = nullptr, UserData userData = {});
    /// Stops a loading sound (it never plays) or a playing one, fading it out first when
    /// `fadeOutSeconds` > 0; false for an unknown serial id.
    bool StopSound(int serialId, float fadeOutSeconds = 0.f);
    void StopAllLoadingSounds();
    void StopAllLoadedSounds(float fadeOutSeconds = 0.f);
    /// Holds a playing sound where it is; false when it is not on an agent.
    bool PauseSound(int serialId);
    /// Continues a paused sound; false when it is not on an agent.
    bool ResumeSound(int serialId);

    bool IsLoadingSound(int serialId) const;
    /// Loading serial ids, in increasing order.
    std::vector<int> GetAllLoadingSoundSerialIds() const;
    /// Sounds on agents (playing, paused or fading out).
    int PlayingCount() const;
    /// The sound with that serial id, loading or on an agent; nothing when unknown.
    std::optional<SoundInfo> GetSoundInfo(int serialId) const;
    /// The agent's source the sound plays on, or null when it is not on an agent.
    AudioSource* GetSoundSource(int serialId) const;

    /// The manager's own listener, on the "Sound" object.
    AudioListener* Listener() const;
    /// The "Sound" object, or null once the scene destroyed it.
    GameObject* Root() const;

    /// Advances fades, bindings and clip ends (the frame loop calls it once per frame).
    void Update(float elapseSeconds, float realElapseSeconds);

private:
    struct Request;
    struct Agent;
    struct Group;

    Group* FindGroup(const std::string& name);
    const Group* FindGroup(const std::string& name) const;
    /// The agent holding `serialId`, or null.
    Agent* FindAgent(int serialId, Group** group = nullptr) const;
    void OnLoaded(int serialId, const std::shared_ptr<Asset>& asset);
    void OnLoadFailed(int serialId, const std::string& error);
    /// A free agent of the group, else the one the new priority may replace, else null.
    Agent* PickAgent(Group& group, int priority) const;
    void Start(Group& group, Agent& agent, Request request, std::shared_ptr<const AudioClip> clip);
    /// Stops the agent's sound and frees it.
    void Release(Agent& agent);
    void ApplyVolume(const Group& group, Agent& agent) const;

    ResourceManager& m_Resources;
    const Time& m_Time;
    Ref<GameObject> m_Root;
    Ref<AudioListener> m_Listener;
    std::vector<std::unique_ptr<Group>> m_Groups;
    std::map<int, std::unique_ptr<Request>> m_Loading;
    int m_NextSerial = 1;
    long long m_StartCount = 0;
    // Load callbacks hold a weak copy: they do nothing once the manager is gone.
    std::shared_ptr<SoundManager*> m_Alive;
};

}  // namespace Platform
