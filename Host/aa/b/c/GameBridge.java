package aa.b.c;

/**
 * The game's side of the host: the game binds {@link #sendMessage} to its host-message queue when
 * it starts, and the host calls it to send a host message to a scene object's operation; the
 * host's current activity sits here for the game to reach its system services.
 */
public final class GameBridge {
    private GameBridge() {}

    /** The host's current activity, whose system services the game may use directly. */
    public static Activity currentActivity = new Activity();

    /**
     * Sends a host message; the game delivers it between frames to the operation named
     * {@code operation} of the scene object named {@code object}. Safe from any thread.
     *
     * @throws UnsatisfiedLinkError when no game has bound the method
     */
    public static native void sendMessage(String object, String operation, String text);
}
