package aa.b.c;

/** The stand-in of the host's current activity: the system services the game may use directly. */
public class Activity {
    /** The system service named {@code name}: "vibrator" is the only one the stand-in has. */
    public Object getSystemService(String name) {
        StandIn.record("getSystemService", name);
        return "vibrator".equals(name) ? new Vibrator() : null;
    }
}
