// The log's and the settings' files over the stream layer's URL providers.
#pragma once

class FileSink;

// The one sink; start-up hands it to set_file_sink.
FileSink &stream_file_sink();
